// Names of the operating system and the processor as the dialog shows them and the
// install procedure checks them. Pure functions of the platform's records. Portable.
#pragma once

#include <cstdint>
#include <string>

struct OsVersionFields {
    uint32_t platformId = 0;
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    std::wstring servicePack;  // szCSDVersion
    uint8_t productType = 0;   // wProductType
};

// Base name by platform and version, then the service-pack suffix.
std::wstring OperatingSystemName(const OsVersionFields& version, bool serverR2);

// Processor text (IDC_PROCESSOR) for architectures other than Intel (0): "Mips", ..., "Unknown".
std::wstring ProcessorArchitectureName(uint16_t architecture);

// Name from the identification instruction: the vendor word of leaf 0, whether leaf 1
// exists, and its EAX value (model bits 4-7, family 8-11, type 12-13).
std::wstring ProcessorNameFromIdentification(const std::string& vendor, bool hasLeaf1,
                                             uint32_t leaf1Eax);
