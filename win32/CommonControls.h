// The common controls, loaded at run time once the DLL search is limited. comctl32 is no
// known DLL: imported, it would be resolved before the program's first line, and the DLLs
// it imports in turn looked for in the program's folder first.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace win32 {

// The calls the palette makes, from the one comctl32 of the process (version 6 under
// the manifest).
struct CommonControlsApi {
  decltype(&::InitCommonControlsEx) InitCommonControlsEx;
  decltype(&::ImageList_Create) ImageList_Create;
  decltype(&::ImageList_Destroy) ImageList_Destroy;
  decltype(&::ImageList_Add) ImageList_Add;
  decltype(&::ImageList_Remove) ImageList_Remove;
  decltype(&::ImageList_Draw) ImageList_Draw;
  decltype(&::ImageList_GetImageCount) ImageList_GetImageCount;
  decltype(&::SetWindowSubclass) SetWindowSubclass;
  decltype(&::DefSubclassProc) DefSubclassProc;
  decltype(&::RemoveWindowSubclass) RemoveWindowSubclass;
};

// Loads the DLL on the first call and keeps it for the process; the module stays
// reachable by GetModuleHandle for the calls looked up elsewhere. Throws
// platform::Error when the DLL or one of the calls is missing: no palette without them.
const CommonControlsApi& CommonControls();

}  // namespace win32
