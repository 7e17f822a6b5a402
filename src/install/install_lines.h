// Language lines of the install procedure's messages. Portable.
#pragma once

#include <cstddef>

inline constexpr std::size_t kLineApplicationRunning = 320;  // format: versioned title + " "
inline constexpr std::size_t kLineRunningCaption = 321;
inline constexpr std::size_t kLineProcessorNotSupported = 322;
inline constexpr std::size_t kLineSystemNotTested = 323;
inline constexpr std::size_t kLineNoSystemFolder = 324;
inline constexpr std::size_t kLineProcessorSlow = 325;
inline constexpr std::size_t kLineRegistryWriteFailed = 326;
inline constexpr std::size_t kLineRegistryTypeUnknown = 327;
inline constexpr std::size_t kLineInstallFolderFailed = 328;
inline constexpr std::size_t kLineProgramGroupFailed = 329;
inline constexpr std::size_t kLineCopyFailed = 330;            // followed by " " and the entry path
inline constexpr std::size_t kLineOfferReaderInstaller = 332;  // format: the "Acrobat version"
inline constexpr std::size_t kLineOfferReaderDownload = 333;
inline constexpr std::size_t kLineCompletedStarting = 334;  // format: the short versioned title
inline constexpr std::size_t kLineCompleted = 338;
