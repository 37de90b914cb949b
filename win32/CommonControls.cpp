/*
 * Fills one table of comctl32 entry points on the first call of CommonControls and hands the same
 * table to every later caller, or throws if it is incomplete.
 */
#include "win32/CommonControls.h"

#include "platform/Types.h"
#include "win32/SystemLibrary.h"

namespace win32 {

namespace {

// Once complete is false it stays so, and a null module just gives null entries, so Load can run
// through the whole list and test once at the end.
template <typename F>
void Find(HMODULE module, const char* name, F& entry, bool& complete) {
  entry = LibraryEntry<F>(module, name);
  complete = complete && entry;
}

CommonControlsApi Load() {
  const HMODULE module = LoadSideBySideLibrary(L"comctl32.dll");
  CommonControlsApi api{};
  bool complete = module != nullptr;
  Find(module, "InitCommonControlsEx", api.InitCommonControlsEx, complete);
  Find(module, "ImageList_Create", api.ImageList_Create, complete);
  Find(module, "ImageList_Destroy", api.ImageList_Destroy, complete);
  Find(module, "ImageList_Add", api.ImageList_Add, complete);
  Find(module, "ImageList_Remove", api.ImageList_Remove, complete);
  Find(module, "ImageList_Draw", api.ImageList_Draw, complete);
  Find(module, "ImageList_GetImageCount", api.ImageList_GetImageCount, complete);
  Find(module, "SetWindowSubclass", api.SetWindowSubclass, complete);
  Find(module, "DefSubclassProc", api.DefSubclassProc, complete);
  Find(module, "RemoveWindowSubclass", api.RemoveWindowSubclass, complete);
  if (!complete)
    throw platform::Error(u"The common controls (comctl32.dll) could not be loaded",
                          platform::kProgramName);
  return api;
}

}  // namespace

const CommonControlsApi& CommonControls() {
  // The language runs this initialiser once, even with several threads calling; if Load throws,
  // the next call tries again.
  static const CommonControlsApi api = Load();
  return api;
}

}  // namespace win32
