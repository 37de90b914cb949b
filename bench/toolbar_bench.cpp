// toolbar_bench.exe [N...] [--budget S] [--strip K] [--gifs DIR] [--only TEXT]: the Win32 calls
// (of the variants whose name holds TEXT) that fill
// the palette, timed under Wine one way at a time, so that a slow path in either control
// (or in WIC, with --gifs: the first N pictures of DIR decoded) shows at once.
// Each variant gets a fresh hidden window and toolbar with the palette's styles; a loop
// that runs past the budget (default 60 s) stops and reports how far it got.
// Prints markdown rows: | variant | N | ms |.
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// Side in pixels of each picture drawn here, and of the buffer Convert copies a frame into.
constexpr int kPicture = 22;
constexpr SIZE kButton = {29, 28};
constexpr int kFirstCommand = 1000;

// In milliseconds, while --budget is given in seconds: 60 becomes 60000.
double g_budgetMs = 60000;
int g_strip = 256;
// Empty means no folder was given, and the file and WIC variants are left out.
std::wstring g_gifs;
// Empty lets every variant run.
std::string g_only;

double NowMs() {
  // The counter's frequency is fixed while the system runs, so it is asked for once, on the first
  // call.
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// A 32bpp top-down DIB `count` pictures wide, each a different opaque disc on transparent.
HBITMAP Pictures(int count, std::vector<BYTE>* maskBits = nullptr) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kPicture * count, -kPicture, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<DWORD*>(bits);
  const int width = kPicture * count;
  // Bytes in a row of the 1bpp mask, rounded up to whole 16-bit words as CreateBitmap expects: 22
  // pixels take 4 bytes, 66 take 10.
  const int stride = ((width + 15) / 16) * 2;
  if (maskBits) maskBits->assign(size_t(stride) * kPicture, 0);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < width; ++x) {
      // k is the picture this column falls in; cx and cy are measured from that picture's own
      // centre, so each disc has radius 10.
      const int k = x / kPicture, cx = x % kPicture - 11, cy = y - 11;
      const bool in = cx * cx + cy * cy <= 100;
      // The multiplier is odd, so the low 24 bits differ for each k below 2^24. Picture 0 is
      // opaque black, picture 1 is 0xFF3779B1.
      px[y * width + x] = in ? 0xFF000000u | ((k * 2654435761u) & 0xFFFFFFu) : 0;
      // A set mask bit means transparent. The leftmost pixel is the highest bit of its byte: x = 9
      // sets 0x40 in byte 1.
      if (maskBits && !in) (*maskBits)[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    }
  return bmp;
}

// Draws the colour strip only to get the matching mask bits, then drops it. The caller owns the
// returned bitmap.
HBITMAP MaskOf(int count) {
  std::vector<BYTE> bits;
  HBITMAP colour = Pictures(count, &bits);
  DeleteObject(colour);
  return CreateBitmap(kPicture * count, kPicture, 1, 1, bits.data());
}

// What a variant hands to Row; done below the N asked for marks an incomplete run and makes wmain
// skip the sizes that follow.
struct Result {
  double ms;
  int done;  // how many items the loop got through before the budget ran out
};

// --- image lists -----------------------------------------------------------------------

HIMAGELIST NewList(int initial) {
  return ImageList_Create(kPicture, kPicture, ILC_COLOR32 | ILC_MASK, initial, 16);
}

// Adds one picture n times. With initial 0 the list has to grow as it fills, 16 pictures at a
// step; with initial n the room is there from the start. The bitmaps are made before the clock
// starts, the list after it.
Result ListAddEach(int n, int initial) {
  HBITMAP bmp = Pictures(1), mask = MaskOf(1);
  const double start = NowMs();
  HIMAGELIST list = NewList(initial);
  int i = 0;
  for (; i < n; ++i) {
    // The list copies the pixels, so the same two bitmaps serve each add and are still ours to
    // delete.
    ImageList_Add(list, bmp, mask);
    // The clock is read at every 64th item only, to keep its cost out of the figure. Leaving here
    // keeps i below n, which is how the caller sees that the budget ran out.
    if (i % 64 == 0 && NowMs() - start > g_budgetMs) break;
  }
  const double ms = NowMs() - start;
  // Checked only after a full run, since a stopped one is bound to hold fewer.
  if (i == n && ImageList_GetImageCount(list) != n) fprintf(stderr, "image count %d\n", ImageList_GetImageCount(list));
  ImageList_Destroy(list);
  DeleteObject(bmp);
  DeleteObject(mask);
  return {ms, i};
}

// Sizes the list once and then overwrites slot after slot, so the timed loop never makes it grow.
Result ListSetCountThenReplace(int n) {
  HBITMAP bmp = Pictures(1), mask = MaskOf(1);
  const double start = NowMs();
  HIMAGELIST list = NewList(0);
  ImageList_SetImageCount(list, n);
  int i = 0;
  for (; i < n; ++i) {
    ImageList_Replace(list, i, bmp, mask);
    if (i % 64 == 0 && NowMs() - start > g_budgetMs) break;
  }
  const double ms = NowMs() - start;
  ImageList_Destroy(list);
  DeleteObject(bmp);
  DeleteObject(mask);
  return {ms, i};
}

// Adds k pictures per call: the list works out how many a bitmap holds from its width. With n =
// 1000 and k = 256, three strips give 768 pictures and a tail of 232 completes them. There is no
// budget check, so a run always goes to its end.
Result ListStrips(int n, int k) {
  HBITMAP bmp = Pictures(k), mask = MaskOf(k);
  HBITMAP tailBmp = nullptr, tailMask = nullptr;
  // The shorter last strip is built ahead of the clock too, so that drawing it is not timed.
  if (n % k) {
    tailBmp = Pictures(n % k);
    tailMask = MaskOf(n % k);
  }
  const double start = NowMs();
  HIMAGELIST list = NewList(n);
  int i = 0;
  for (; i + k <= n; i += k) ImageList_Add(list, bmp, mask);
  if (tailBmp) {
    ImageList_Add(list, tailBmp, tailMask);
    // The loop stopped at the last whole strip; the tail brings the count to n.
    i = n;
  }
  const double ms = NowMs() - start;
  if (ImageList_GetImageCount(list) != n) fprintf(stderr, "strip image count %d\n", ImageList_GetImageCount(list));
  ImageList_Destroy(list);
  for (HBITMAP b : {bmp, mask, tailBmp, tailMask})
    if (b) DeleteObject(b);
  return {ms, i};
}

// --- toolbars --------------------------------------------------------------------------

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The toolbar's tooltip asks its parent for text. A literal outlives the message, so the pointer
  // stays valid after the return.
  if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TTN_GETDISPINFOW) {
    reinterpret_cast<NMTTDISPINFOW*>(l)->lpszText = const_cast<wchar_t*>(L"tip");
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

// The setting for one toolbar run: hidden owner, window, toolbar and an image list of n pictures.
// All of it is built in the constructor, so that a variant can start its clock afterwards and time
// the buttons alone. wmain must have registered the window class and the common controls first.
struct Palette {
  HWND owner = nullptr, window = nullptr, toolbar = nullptr;
  HIMAGELIST list = nullptr;

  Palette(int n, bool tooltips) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, instance, nullptr);
    // Created without WS_VISIBLE and never shown, so the toolbar inside it is not on screen
    // either.
    window = CreateWindowExW(WS_EX_TOOLWINDOW, L"GrinletToolbarBench", L"bench",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU, 403, 270, 325, 279, owner,
                             nullptr, instance, nullptr);
    // The width of 319 holds exactly 11 buttons of 29, and TBSTYLE_WRAPABLE moves the rest to
    // further rows.
    toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_WRAPABLE |
                                  (tooltips ? TBSTYLE_TOOLTIPS : 0) | CCS_NODIVIDER | CCS_NORESIZE | CCS_TOP,
                              0, 0, 319, kButton.cy, window, reinterpret_cast<HMENU>(1), instance, nullptr);
    // Has to come before any button is added: it tells the toolbar which layout of TBBUTTON the
    // caller uses.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kPicture, kPicture));
    // The padding is what a button has beyond its picture: 29 - 22 = 7 across and 28 - 22 = 6
    // down.
    SendMessageW(toolbar, TB_SETPADDING, 0, MAKELPARAM(kButton.cx - kPicture, kButton.cy - kPicture));
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButton.cx, kButton.cy));
    if (tooltips) {
      // As the palette does: the tips always show, owned by the hidden owner.
      if (HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0))) {
        SetWindowLongW(tips, GWL_STYLE, GetWindowLongW(tips, GWL_STYLE) | TTS_ALWAYSTIP);
        // On a top-level window such as the tooltip, this index sets the owner, not a parent.
        SetWindowLongPtrW(tips, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
      }
    }
    // The pictures are there before the buttons, as in the palette; not timed.
    list = NewList(n);
    HBITMAP bmp = Pictures(1), mask = MaskOf(1);
    for (int i = 0; i < n; ++i) ImageList_Add(list, bmp, mask);
    DeleteObject(bmp);
    DeleteObject(mask);
    // The toolbar only borrows the list; it stays ours to destroy.
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  }
  ~Palette() {
    // Takes the toolbar down with it, so nothing uses the image list any more when it is destroyed
    // below.
    DestroyWindow(window);
    DestroyWindow(owner);
    ImageList_Destroy(list);
  }
  int Count() const { return int(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0)); }
};

// Describes button i, with command 1001 for the first. image is an index into the toolbar's image
// list, or I_IMAGENONE for a button without a picture; iString is -1 because no button has text.
TBBUTTON Button(int i, int image) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = kFirstCommand + i + 1;
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = BTNS_BUTTON;
  b.iString = -1;
  return b;
}

// Handles whatever is queued and returns as soon as the queue is empty; it never waits.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The palette's loop today: per button an add without a picture, then its picture set;
// with `program`, also the height check and the event pump it does after each.
Result ToolbarOneByOne(int n, bool tooltips, bool program) {
  // Built before the clock starts and torn down after it has been read, so neither is in the
  // result.
  Palette p(n, tooltips);
  const double start = NowMs();
  int i = 0;
  for (; i < n; ++i) {
    TBBUTTON b = Button(i, I_IMAGENONE);
    SendMessageW(p.toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    if (program) {
      // The answers are dropped; only the cost of asking counts.
      SendMessageW(p.toolbar, TB_GETROWS, 0, 0);
      SendMessageW(p.toolbar, TB_GETBUTTONSIZE, 0, 0);
    }
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    // Only the picture changes. Without TBIF_BYINDEX the toolbar looks the button up by its
    // command, hence idCommand below and not i.
    info.dwMask = TBIF_IMAGE;
    info.iImage = i;
    SendMessageW(p.toolbar, TB_SETBUTTONINFOW, b.idCommand, reinterpret_cast<LPARAM>(&info));
    if (program) Pump();
    if (i % 16 == 0 && NowMs() - start > g_budgetMs) break;
  }
  const double ms = NowMs() - start;
  if (i == n && p.Count() != n) fprintf(stderr, "button count %d\n", p.Count());
  return {ms, i};
}

// Sends all n buttons in one message, each already naming its picture. The array is filled before
// the clock starts. One message cannot be stopped halfway, so the budget does not apply and done
// is always n.
Result ToolbarAllAtOnce(int n, bool tooltips) {
  Palette p(n, tooltips);
  std::vector<TBBUTTON> buttons;
  buttons.reserve(n);
  for (int i = 0; i < n; ++i) buttons.push_back(Button(i, i));
  const double start = NowMs();
  SendMessageW(p.toolbar, TB_ADDBUTTONSW, n, reinterpret_cast<LPARAM>(buttons.data()));
  const double ms = NowMs() - start;
  if (p.Count() != n) fprintf(stderr, "button count %d\n", p.Count());
  return {ms, n};
}

// --- WIC -------------------------------------------------------------------------------

std::vector<std::wstring> Gifs(int n) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((g_gifs + L"\\*.gif").c_str(), &found);
  // A folder that is missing or holds no match gives an empty list, so the callers' loops do
  // nothing.
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(g_gifs + L"\\" + found.cFileName);
  while (FindNextFileW(h, &found));
  FindClose(h);
  // Trimmed only after the whole folder has been listed, so listing costs the same for a small n.
  if (int(names.size()) > n) names.resize(n);
  return names;
}

// The files alone, as the loader meets them: the folder listed, then each picture opened,
// read to its end in reads of 64 KB, and closed. Nothing decoded.
Result ReadFiles(int n) {
  // Starts before the folder is listed, so the listing is part of this time; Decode lists first
  // and leaves it out.
  const double start = NowMs();
  const std::vector<std::wstring> files = Gifs(n);
  std::vector<char> chunk(64 * 1024);
  int i = 0, failed = 0;
  for (; i < int(files.size()); ++i) {
    HANDLE f = CreateFileW(files[i].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
      ++failed;
    } else {
      DWORD got = 0;
      // A read that succeeds with 0 bytes is the end of the file.
      while (ReadFile(f, chunk.data(), DWORD(chunk.size()), &got, nullptr) && got) {
      }
      CloseHandle(f);
    }
    if (i % 64 == 0 && NowMs() - start > g_budgetMs) break;
  }
  if (failed) fprintf(stderr, "%d of %d pictures could not be opened\n", failed, i);
  return {NowMs() - start, i};
}

// Frame 0 converted to 32bpp PBGRA and copied out, as the palette's loader does (the
// pictures here are 22 x 22: no scaler).
bool Convert(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  // Each step runs only if the one before succeeded, so a pointer that was never filled stays null
  // and the releases below skip it.
  bool ok = SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
            SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA,
                                            WICBitmapDitherTypeNone, nullptr, 0.0,
                                            WICBitmapPaletteTypeCustom));
  BYTE pixels[kPicture * kPicture * 4];
  // A null rectangle asks for the whole frame, with rows of 88 bytes in a buffer of 1936. A frame
  // larger than 22 x 22 does not fit and counts as failed.
  ok = ok && SUCCEEDED(converter->CopyPixels(nullptr, kPicture * 4, sizeof pixels, pixels));
  if (converter) converter->Release();
  if (frame) frame->Release();
  return ok;
}

// With FromFilename, WIC finds the codec itself; the other two name the GIF decoder and differ in
// whether it reads from the file or from memory.
enum class Open { FromFilename, GifDecoderOnStream, GifDecoderOnMemory };

// Opens and converts up to n pictures one by one. COM must be initialized on this thread. A
// picture that fails is counted and reported on stderr, and the loop goes on with the next.
Result Decode(int n, Open how) {
  IWICImagingFactory* factory = nullptr;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(&factory));
  // Without a factory nothing was done, and the row says so.
  if (!factory) return {0, 0};
  const std::vector<std::wstring> files = Gifs(n);
  const double start = NowMs();
  int i = 0, failed = 0;
  // The memory stream reads from this buffer without copying it, so the bytes must stay put until
  // decoder and stream are released at the end of each pass. Kept outside the loop, its storage is
  // also reused.
  std::vector<BYTE> bytes;
  for (; i < int(files.size()); ++i) {
    IWICBitmapDecoder* decoder = nullptr;
    IWICStream* stream = nullptr;
    if (how == Open::FromFilename) {
      factory->CreateDecoderFromFilename(files[i].c_str(), nullptr, GENERIC_READ,
                                         WICDecodeMetadataCacheOnDemand, &decoder);
    } else {
      bool ok = SUCCEEDED(factory->CreateStream(&stream));
      if (ok && how == Open::GifDecoderOnStream) {
        ok = SUCCEEDED(stream->InitializeFromFilename(files[i].c_str(), GENERIC_READ));
      } else if (ok) {
        HANDLE f = CreateFileW(files[i].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        DWORD size = f == INVALID_HANDLE_VALUE ? 0 : GetFileSize(f, nullptr), got = 0;
        bytes.resize(size);
        // A file that is empty or could not be opened has size 0 and stops here, without a read.
        ok = size && ReadFile(f, bytes.data(), size, &got, nullptr) && got == size &&
             SUCCEEDED(stream->InitializeFromMemory(bytes.data(), size));
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
      }
      if (ok && SUCCEEDED(factory->CreateDecoder(GUID_ContainerFormatGif, nullptr, &decoder)) &&
          FAILED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand))) {
        // A decoder that did not initialize is let go and set to null, so that below it counts as
        // failed and is not released twice.
        decoder->Release();
        decoder = nullptr;
      }
    }
    // The one test for all three ways of opening: whatever went wrong before has left decoder
    // null.
    if (!decoder || !Convert(factory, decoder)) ++failed;
    if (decoder) decoder->Release();
    if (stream) stream->Release();
    if (i % 16 == 0 && NowMs() - start > g_budgetMs) break;
  }
  const double ms = NowMs() - start;
  factory->Release();
  if (failed) fprintf(stderr, "%d of %d pictures failed to decode\n", failed, i);
  // Fewer files than asked for show as not done.
  return {ms, i};
}

// Prints one table row. A run that fell short shows its time as a lower bound with the count
// reached, such as "> 60012 (4096 done)" for N = 10000.
void Row(const std::string& variant, int n, Result r) {
  if (r.done >= n)
    printf("| %s | %d | %.1f |\n", variant.c_str(), n, r.ms);
  else
    printf("| %s | %d | > %.0f (%d done) |\n", variant.c_str(), n, r.ms, r.done);
  // Rows can be a minute or more apart; flushing shows each one at once, even through a pipe.
  fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (!wcscmp(argv[i], L"--budget") && i + 1 < argc) {
      g_budgetMs = _wtof(argv[++i]) * 1000;
    } else if (!wcscmp(argv[i], L"--only") && i + 1 < argc) {
      // The variant names are plain ASCII, so one char for each wide character is enough to
      // compare them.
      for (const wchar_t* c = argv[++i]; *c; ++c) g_only += char(*c);
    } else if (!wcscmp(argv[i], L"--gifs") && i + 1 < argc) {
      g_gifs = argv[++i];
    } else if (!wcscmp(argv[i], L"--strip") && i + 1 < argc) {
      g_strip = _wtoi(argv[++i]);
    } else {
      sizes.push_back(_wtoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {1000, 10000, 32767};
  // Registers the toolbar and tooltip classes, which Palette needs before it creates its first
  // toolbar.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"GrinletToolbarBench";
  RegisterClassW(&wc);

  // Built after the arguments are read, so that the name shows the strip length in use.
  const std::string strip = "image list: Create(N) + Add of strips of " + std::to_string(g_strip);
  // Name and function of each variant, in the order they run. The functions read the options from
  // the globals when they are called.
  const std::vector<std::pair<std::string, std::function<Result(int)>>> variants = {
      {"toolbar: per button ADDBUTTONS + SETBUTTONINFO, tooltips", [](int n) { return ToolbarOneByOne(n, true, false); }},
      {"toolbar: same + TB_GETROWS/GETBUTTONSIZE + message pump", [](int n) { return ToolbarOneByOne(n, true, true); }},
      {"toolbar: per button ADDBUTTONS + SETBUTTONINFO, no tooltips", [](int n) { return ToolbarOneByOne(n, false, false); }},
      {"toolbar: one ADDBUTTONS with iBitmap, no tooltips", [](int n) { return ToolbarAllAtOnce(n, false); }},
      {"toolbar: one ADDBUTTONS with iBitmap, tooltips", [](int n) { return ToolbarAllAtOnce(n, true); }},
      {"image list: Create(0, 16) + N Add", [](int n) { return ListAddEach(n, 0); }},
      {"image list: Create(N, 16) + N Add", [](int n) { return ListAddEach(n, n); }},
      {"image list: SetImageCount(N) + N Replace", [](int n) { return ListSetCountThenReplace(n); }},
      {strip, [](int n) { return ListStrips(n, g_strip); }},
  };
  auto variants2 = variants;
  if (!g_gifs.empty()) {
    // Decode creates its factory through COM; the other variants do not need it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    variants2.push_back({"files: list, then open, read and close each picture", ReadFiles});
    variants2.push_back({"WIC: CreateDecoderFromFilename per picture", [](int n) { return Decode(n, Open::FromFilename); }});
    variants2.push_back({"WIC: GIF decoder on a file stream", [](int n) { return Decode(n, Open::GifDecoderOnStream); }});
    variants2.push_back({"WIC: GIF decoder on the file read into memory", [](int n) { return Decode(n, Open::GifDecoderOnMemory); }});
  }
  printf("| variant | N | ms |\n|---|---:|---:|\n");
  fflush(stdout);
  for (const auto& [name, run] : variants2) {
    // A plain, case-sensitive search anywhere in the name.
    if (!g_only.empty() && name.find(g_only) == std::string::npos) continue;
    // Starts afresh for each variant. Sizes run in the order given, and the first one that falls
    // short makes the later ones skip, so list them from small to large.
    bool over = false;
    for (int n : sizes) {
      if (over) {
        printf("| %s | %d | skipped (smaller N ran out of budget) |\n", name.c_str(), n);
        continue;
      }
      Result r = run(n);
      over = r.done < n;
      Row(name, n, r);
    }
  }
  return 0;
}
