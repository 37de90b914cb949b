// sendinput.exe <text>: the floor of key delivery. Types the text into the foreground
// window as one SendInput batch of the key events the palette's sender makes, and prints
// the QueryPerformanceCounter time in microseconds taken just before the batch, in
// target.exe's unit.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "key_events.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::vector<INPUT> inputs = KeyEvents(argv[1]);
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  std::printf("%lld\n", now.QuadPart * 1000000 / frequency.QuadPart);
  return sent == inputs.size() ? 0 : 1;
}
