// This test program started again as a child that answers one question by its exit code
// and ends before any test runs: the child looks for its variable at start-up.
#pragma once
#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace testsupport {

// The value of the child's variable, or empty in the parent (and for other children).
inline std::wstring ChildQuestion(const wchar_t* variable) {
  wchar_t value[512];
  DWORD length = ::GetEnvironmentVariableW(variable, value, 512);
  return length == 0 || length >= 512 ? std::wstring() : std::wstring(value, length);
}

// Starts the child with variable=value and returns its exit code (-1 if it did not start).
inline int AskChild(const wchar_t* variable, const std::wstring& value) {
  wchar_t exe[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(exe) + L"\"";
  ::SetEnvironmentVariableW(variable, value.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  BOOL started = ::CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process);
  ::SetEnvironmentVariableW(variable, nullptr);
  if (!started) return -1;
  const win32::UniqueKernel thread(process.hThread), child(process.hProcess);
  ::WaitForSingleObject(child.get(), 60000);
  DWORD code = 0;
  ::GetExitCodeProcess(child.get(), &code);
  return static_cast<int>(code);
}

}  // namespace testsupport
