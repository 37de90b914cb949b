// Owned system handles and scopes: each kind freed once, by its own call, when its owner
// goes, and nowhere else. Move-only; get() lends the handle, release() gives it up.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <unknwn.h>

#include <utility>

#include "win32/CommonControls.h"

namespace win32 {

// An owned handle of one kind. Empty is the null handle; a kind whose calls say "none"
// otherwise too (INVALID_HANDLE_VALUE) lists that value in its Free's None, and a Unique
// holding it is empty as well: it tests false and frees nothing.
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
  explicit operator bool() const { return !None(handle_); }
  // Gives the handle up (empty if there was none); the caller frees it.
  T release() {
    const T handle = std::exchange(handle_, T{});
    return None(handle) ? T{} : handle;
  }
  void reset(T handle = T{}) {
    if (!None(handle_)) Free{}(handle_);
    handle_ = handle;
  }
  // For a call that hands out a new handle through a pointer: frees the old one first.
  T* put() {
    reset();
    return &handle_;
  }

 private:
  static bool None(T handle) {
    if constexpr (requires { Free::None(handle); })
      return Free::None(handle);
    else
      return handle == T{};
  }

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
// CreateMutex says "none" with null, CreateFile and FindFirstFile with INVALID_HANDLE_VALUE.
struct CloseHandleFree {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
  static bool None(HANDLE h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
};
struct FindCloseFree {
  void operator()(HANDLE h) const { ::FindClose(h); }
  static bool None(HANDLE h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
};
struct DeleteDCFree {
  void operator()(HDC h) const { ::DeleteDC(h); }
};
struct FreeLibraryFree {
  void operator()(HMODULE h) const { ::FreeLibrary(h); }
};
struct LocalFreeFree {
  void operator()(HLOCAL h) const { ::LocalFree(h); }
};
struct ImageListFree {
  void operator()(HIMAGELIST h) const { CommonControls().ImageList_Destroy(h); }
};

using UniqueWindow = Unique<HWND, DestroyWindowFree>;
using UniqueIcon = Unique<HICON, DestroyIconFree>;
using UniqueMenu = Unique<HMENU, DestroyMenuFree>;
using UniqueKey = Unique<HKEY, RegCloseKeyFree>;
using UniqueBitmap = Unique<HBITMAP, DeleteObjectFree>;
using UniqueFont = Unique<HFONT, DeleteObjectFree>;
using UniqueImageList = Unique<HIMAGELIST, ImageListFree>;
// A kernel object (a mutex, an open file).
using UniqueKernel = Unique<HANDLE, CloseHandleFree>;
using UniqueFind = Unique<HANDLE, FindCloseFree>;
// A memory device context (CreateCompatibleDC).
using UniqueMemoryDC = Unique<HDC, DeleteDCFree>;
// A loaded library (LoadLibrary), for code that must unload one again.
using UniqueModule = Unique<HMODULE, FreeLibraryFree>;
// Memory the system allocated for the caller with LocalAlloc.
using UniqueLocal = Unique<HLOCAL, LocalFreeFree>;

// The device context of a window, or of the screen for none (GetDC), released with it.
class WindowDC {
 public:
  explicit WindowDC(HWND hwnd = nullptr) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~WindowDC() {
    if (dc_) ::ReleaseDC(hwnd_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// One WM_PAINT's drawing: BeginPaint now, EndPaint when it goes.
class Painting {
 public:
  explicit Painting(HWND hwnd) : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
  ~Painting() { ::EndPaint(hwnd_, &ps_); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;

  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// An object selected into a device context for a while; the one it replaced goes back.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~Selected() {
    if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// COM on this thread for as long as it lives, when CoInitializeEx succeeds (S_FALSE,
// already initialised, too: it must be balanced as well). The calls are passed in, so
// that ole32 may be loaded only when needed; without them nothing is initialised.
class ComApartment {
 public:
  using Initialize = HRESULT(WINAPI*)(void*, DWORD);
  using Uninitialize = void(WINAPI*)();

  ComApartment() = default;
  ComApartment(Initialize initialize, Uninitialize uninitialize, DWORD model)
      : uninitialize_(initialize && uninitialize && SUCCEEDED(initialize(nullptr, model))
                          ? uninitialize
                          : nullptr) {}
  ~ComApartment() {
    if (uninitialize_) uninitialize_();
  }
  ComApartment(ComApartment&& other) noexcept
      : uninitialize_(std::exchange(other.uninitialize_, nullptr)) {}
  ComApartment& operator=(ComApartment&& other) noexcept {
    if (this != &other) {
      if (uninitialize_) uninitialize_();
      uninitialize_ = std::exchange(other.uninitialize_, nullptr);
    }
    return *this;
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  explicit operator bool() const { return uninitialize_ != nullptr; }

 private:
  Uninitialize uninitialize_ = nullptr;
};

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
