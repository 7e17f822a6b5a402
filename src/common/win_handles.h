// Move-only owners of Win32 handles (Windows build only). Copying is deleted by
// std::unique_ptr; each deleter releases the one kind of handle it owns.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <memory>
#include <type_traits>

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// CreateFileW reports failure as INVALID_HANDLE_VALUE; this keeps "no handle" as null.
inline UniqueHandle MakeFileHandle(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct FindCloser {
    void operator()(HANDLE find) const {
        if (find && find != INVALID_HANDLE_VALUE) FindClose(find);
    }
};
using UniqueFind = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

inline UniqueFind MakeFindHandle(HANDLE find) {
    return UniqueFind(find == INVALID_HANDLE_VALUE ? nullptr : find);
}

struct RegistryKeyCloser {
    void operator()(HKEY key) const {
        if (key) RegCloseKey(key);
    }
};
using UniqueRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
        if (object) DeleteObject(object);
    }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

struct GlobalFreer {
    void operator()(HGLOBAL memory) const {
        if (memory) GlobalFree(memory);
    }
};
using UniqueGlobal = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalFreer>;

// A COM interface pointer that releases its reference.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer_ = other.pointer_;
            other.pointer_ = nullptr;
        }
        return *this;
    }

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For the out-parameter of CoCreateInstance, QueryInterface and their kind.
    Interface** Receive() {
        Reset();
        return &pointer_;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset() {
        if (pointer_) pointer_->Release();
        pointer_ = nullptr;
    }

private:
    Interface* pointer_ = nullptr;
};

// COM on the calling thread, from Begin() until the owner is destroyed or reset. Undone
// only when Begin() did it (S_OK): a thread where COM was already initialised keeps it.
class ComInitialization {
public:
    ComInitialization() = default;
    static ComInitialization Begin() {
        ComInitialization com;
        com.initialised_ = CoInitialize(nullptr) == S_OK;
        return com;
    }
    ~ComInitialization() { Reset(); }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;
    ComInitialization(ComInitialization&& other) noexcept : initialised_(other.initialised_) {
        other.initialised_ = false;
    }
    ComInitialization& operator=(ComInitialization&& other) noexcept {
        if (this != &other) {
            Reset();
            initialised_ = other.initialised_;
            other.initialised_ = false;
        }
        return *this;
    }
    void Reset() {
        if (initialised_) CoUninitialize();
        initialised_ = false;
    }

private:
    bool initialised_ = false;
};
