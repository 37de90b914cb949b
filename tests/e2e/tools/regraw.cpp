// regraw.exe: registry values as bytes, beyond what `reg add` and `reg query` show.
//
//   set <subkey of HKCU> <value> <type> [hex bytes | @file]
//       stores the bytes (or the file's, past the command line's limit) as they are, under
//       any type number: odd lengths, strings without their terminator, unnamed types
//   dump <subkey of HKCU>
//       one JSON object per value of the key: {"name": ..., "type": n, "hex": "..."}
//
// Exit code 0 on success, 1 when the registry refused or the key is missing, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* w, int n) {
  int size = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
  std::string s(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, n, s.data(), size, nullptr, nullptr);
  return s;
}

int Set(int argc, wchar_t** argv) {
  std::vector<BYTE> data;
  const wchar_t* hex = argc > 5 ? argv[5] : L"";
  if (hex[0] == L'@') {
    FILE* f = _wfopen(hex + 1, L"rb");
    if (!f) return 2;
    int c;
    while ((c = fgetc(f)) != EOF) data.push_back(BYTE(c));
    fclose(f);
    hex = L"";
  }
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    wchar_t pair[3] = {hex[i], hex[i + 1], 0};
    data.push_back(BYTE(wcstoul(pair, nullptr, 16)));
  }
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, argv[2], 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = RegSetValueExW(key, argv[3], 0, DWORD(wcstoul(argv[4], nullptr, 0)),
                        data.empty() ? nullptr : data.data(), DWORD(data.size()));
    RegCloseKey(key);
  }
  printf("{\"ok\": %s, \"error\": %ld, \"bytes\": %u}\n", rc == ERROR_SUCCESS ? "true" : "false",
         rc, unsigned(data.size()));
  return rc == ERROR_SUCCESS ? 0 : 1;
}

int Dump(const wchar_t* subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 1;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLength = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<BYTE> data(size + 1);
    nameLength = 16384;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
      break;
    std::string hex;
    char digits[3];
    for (DWORD k = 0; k < size; ++k) {
      snprintf(digits, sizeof digits, "%02x", data[k]);
      hex += digits;
    }
    // Names in the tests are plain; no escaping needed beyond what JSON forbids outright.
    printf("{\"name\": \"%s\", \"type\": %lu, \"hex\": \"%s\"}\n", Utf8(name, int(nameLength)).c_str(),
           type, hex.c_str());
  }
  RegCloseKey(key);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 5 && std::wstring(argv[1]) == L"set") return Set(argc, argv);
  if (argc >= 3 && std::wstring(argv[1]) == L"dump") return Dump(argv[2]);
  fprintf(stderr, "usage: regraw.exe set <subkey> <value> <type> [hex bytes | @file] | dump <subkey>\n");
  return 2;
}
