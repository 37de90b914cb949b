// sendinput.exe <text>: the floor of key delivery. Types the text into the foreground
// window as one SendInput batch of Unicode key events ("\n" as the Enter key), as the
// palette's key sender does, and prints the QueryPerformanceCounter time in microseconds
// taken just before the batch, in target.exe's unit.
#include <windows.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::vector<INPUT> inputs;
  for (const wchar_t* c = argv[1]; *c; ++c) {
    for (bool up : {false, true}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      if (*c == L'\n') {
        in.ki.wVk = VK_RETURN;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_RETURN, 0));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      } else {
        in.ki.wScan = *c;
        in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      }
      inputs.push_back(in);
    }
  }
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  std::printf("%lld\n", now.QuadPart * 1000000 / frequency.QuadPart);
  return sent == inputs.size() ? 0 : 1;
}
