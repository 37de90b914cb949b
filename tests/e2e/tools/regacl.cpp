// Makes a key of HKEY_CURRENT_USER read-only for everyone, as on a locked-down account,
// or gives it full access again (so that it can be deleted):
//     regacl.exe read-only|writable KEY
// The key is created when it is missing. Wine keeps a key's access list and checks it.
#include <windows.h>
#include <sddl.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const bool readOnly = std::wcscmp(argv[1], L"read-only") == 0;
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, argv[2], 0, nullptr, 0, READ_CONTROL | WRITE_DAC,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  PSECURITY_DESCRIPTOR sd = nullptr;
  // Protected (no inherited entries): read for everyone, or everything for everyone.
  const wchar_t* sddl = readOnly ? L"D:P(A;;KR;;;WD)" : L"D:P(A;;KA;;;WD)";
  LONG result = 1;
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr)) {
    result = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    ::LocalFree(sd);
  }
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS ? 0 : 1;
}
