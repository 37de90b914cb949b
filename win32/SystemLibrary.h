// DLLs from the system folder only. The loader's usual search starts in the program's
// folder, where a file of the same name (unpacked beside grinlet.exe from a download
// folder, say) would run its code in our process.
#pragma once
#include <windows.h>

namespace win32 {

// First thing at start-up: later loads by name search the system folder only, where
// the system can (SetDefaultDllDirectories, Windows 8 and updated Vista/7), and never
// the current folder elsewhere (SetDllDirectory with an empty name, XP SP1 on).
void RestrictDllSearch();

// Loads a DLL of the system folder, name without a path ("shell32.dll"); the DLLs it
// loads in turn come from there too. Null when it cannot.
HMODULE LoadSystemLibrary(const wchar_t* name);

// An entry of a loaded DLL, as the function type F; null where the DLL or the entry is
// missing (a call newer than the system).
template <typename F>
F LibraryEntry(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                : nullptr;
}
// Its way on systems without LoadLibraryEx's search flags (XP): by the full path, the
// DLL's own imports searched from the system folder first.
HMODULE LoadSystemLibraryByPath(const wchar_t* name);

// A DLL that the manifest's side-by-side entry names (comctl32, version 6), from the
// side-by-side store the manifest chooses, or else from the system folder, never from
// ours. With the search flags the loader takes the manifest's choice first.
HMODULE LoadSideBySideLibrary(const wchar_t* name);

}  // namespace win32
