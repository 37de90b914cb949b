// The owned handles and scopes: each frees what it owns once, an empty one nothing, and a
// scope puts back what it changed.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <vector>

#include "win32/Handles.h"

namespace {

std::vector<int> freed;

struct RecordFree {
  void operator()(int h) const { freed.push_back(h); }
  static bool None(int h) { return h == 0 || h == -1; }
};
using UniqueNumber = win32::Unique<int, RecordFree>;

TEST(Handles, UniqueFreesWhatItOwnsOnceAndNothingWhenEmpty) {
  freed.clear();
  {
    UniqueNumber none;
    UniqueNumber invalid(-1);  // a kind's other "none" is empty too
    EXPECT_FALSE(none);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(invalid.release(), 0);

    UniqueNumber one(1);
    UniqueNumber moved(std::move(one));
    EXPECT_FALSE(one);
    EXPECT_TRUE(moved);
    UniqueNumber two(2);
    moved = std::move(two);  // 1 goes
    EXPECT_EQ(freed, std::vector<int>{1});

    // An out-parameter: the old handle goes first, the new one is owned.
    *moved.put() = 3;
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    EXPECT_EQ(moved.get(), 3);
    *moved.put() = -1;  // the call said "none"
    EXPECT_FALSE(moved);

    UniqueNumber kept(4);
    EXPECT_EQ(kept.release(), 4);
  }
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 3})) << "-1 and a released 4 are never freed";
}

TEST(Handles, AFailedCreateFileIsAnEmptyKernelHandle) {
  const win32::UniqueKernel file(::CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(file);
}

TEST(Handles, SelectedPutsBackTheObjectItReplaced) {
  const win32::WindowDC screen;
  ASSERT_TRUE(screen);
  const win32::UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
  ASSERT_TRUE(dc);
  const HGDIOBJ before = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
  const win32::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), 4, 4));
  {
    const win32::Selected selected(dc.get(), bitmap.get());
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
  }
  EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), before);
}

TEST(Handles, PaintingValidatesTheWindow) {
  struct Window {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_PAINT) {
        const win32::Painting painting(hwnd);
        EXPECT_NE(painting.dc(), nullptr);
        return 0;
      }
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
  };
  WNDCLASSW wc{};
  wc.lpfnWndProc = Window::Proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"GrinletHandlesTest";
  ::RegisterClassW(&wc);
  const win32::UniqueWindow window(::CreateWindowExW(0, wc.lpszClassName, L"",
                                                     WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
                                                     nullptr, wc.hInstance, nullptr));
  ASSERT_TRUE(window);
  ::InvalidateRect(window.get(), nullptr, FALSE);
  ASSERT_TRUE(::GetUpdateRect(window.get(), nullptr, FALSE));
  ::UpdateWindow(window.get());
  // Painted through a DC of another kind, the window would get WM_PAINT again and again.
  EXPECT_FALSE(::GetUpdateRect(window.get(), nullptr, FALSE));
}

// Whether this thread's COM apartment is gone: a multithreaded one can then be had.
bool ComIsFree() {
  const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(hr)) ::CoUninitialize();
  return hr == S_OK;
}

TEST(Handles, ComApartmentIsBalancedAndMovesItsDuty) {
  ASSERT_TRUE(ComIsFree());
  {
    win32::ComApartment outer;
    {
      win32::ComApartment com(::CoInitializeEx, ::CoUninitialize, COINIT_APARTMENTTHREADED);
      EXPECT_TRUE(com);
      EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
      outer = std::move(com);
    }
    EXPECT_FALSE(ComIsFree()) << "the moved-from scope uninitialised nothing";
  }
  EXPECT_TRUE(ComIsFree());
  const win32::ComApartment none(nullptr, ::CoUninitialize, COINIT_APARTMENTTHREADED);
  EXPECT_FALSE(none) << "without ole32's calls nothing is initialised";
}

}  // namespace
