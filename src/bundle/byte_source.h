// Random-access reading of a file's bytes, so that the bundle's parts are read where
// they lie without holding the whole file in memory. Portable interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Exactly `length` bytes from `offset`; false when they are not all there.
    virtual bool Read(uint64_t offset, void* buffer, size_t length) const = 0;
};

// Bytes held in memory (the packer, the tests and the fuzz targets).
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    explicit MemoryByteSource(const std::vector<unsigned char>& bytes)
        : data_(bytes.data()), size_(bytes.size()) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* buffer, size_t length) const override;

private:
    const unsigned char* data_;
    size_t size_;
};
