// Owned system handles: each kind freed once, by its own call, when its owner goes.
// Move-only; get() lends the handle, release() gives it up.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <unknwn.h>

#include <utility>

namespace win32 {

template <typename T, typename Free>
class Unique {
 public:
  Unique() = default;
  explicit Unique(T handle) : handle_(handle) {}
  ~Unique() { reset(); }
  Unique(Unique&& other) noexcept : handle_(other.release()) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != T{}; }
  T release() { return std::exchange(handle_, T{}); }
  void reset(T handle = T{}) {
    if (handle_ != T{}) Free{}(handle_);
    handle_ = handle;
  }

 private:
  T handle_{};
};

struct DestroyWindowFree {
  void operator()(HWND h) const { ::DestroyWindow(h); }
};
struct DestroyIconFree {
  void operator()(HICON h) const { ::DestroyIcon(h); }
};
struct DestroyMenuFree {
  void operator()(HMENU h) const { ::DestroyMenu(h); }
};
struct RegCloseKeyFree {
  void operator()(HKEY h) const { ::RegCloseKey(h); }
};
struct DeleteObjectFree {
  void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct CloseHandleFree {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
};
struct FindCloseFree {
  void operator()(HANDLE h) const { ::FindClose(h); }
};
struct ImageListFree {
  void operator()(HIMAGELIST h) const { ::ImageList_Destroy(h); }
};

using UniqueWindow = Unique<HWND, DestroyWindowFree>;
using UniqueIcon = Unique<HICON, DestroyIconFree>;
using UniqueMenu = Unique<HMENU, DestroyMenuFree>;
using UniqueKey = Unique<HKEY, RegCloseKeyFree>;
using UniqueBitmap = Unique<HBITMAP, DeleteObjectFree>;
using UniqueImageList = Unique<HIMAGELIST, ImageListFree>;
// A kernel object (a mutex, an open file). INVALID_HANDLE_VALUE must not be stored.
using UniqueKernel = Unique<HANDLE, CloseHandleFree>;
using UniqueFind = Unique<HANDLE, FindCloseFree>;

// One COM interface pointer, released when its owner goes.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the calls that hand out a new reference; frees the old one first.
  T** put() {
    reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

}  // namespace win32
