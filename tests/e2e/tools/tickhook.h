// What probe.exe and tickhook.dll share: the counter of one window's timer messages.
#pragma once
#include <windows.h>

constexpr const wchar_t* kTickCounterName = L"Local\\GrinletTickCounter";

struct TickCounter {
  ULONG_PTR window;  // the HWND whose WM_TIMER messages count
  ULONG_PTR id;      // and their timer id
  LONG count;
};
