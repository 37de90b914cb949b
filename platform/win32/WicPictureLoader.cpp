#include "platform/win32/WicPictureLoader.h"

#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pictures/Fit.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

// HRESULTs of file errors, and WIC's codes, which MinGW's headers lack.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);
constexpr HRESULT kPathNotFound = static_cast<HRESULT>(0x80070003);
constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020);
constexpr HRESULT kHandleEof = static_cast<HRESULT>(0x80070026);
constexpr HRESULT kWicUnknownImageFormat = static_cast<HRESULT>(0x88982F07);
constexpr HRESULT kWicComponentNotFound = static_cast<HRESULT>(0x88982F50);
constexpr HRESULT kWicImageSizeOutOfRange = static_cast<HRESULT>(0x88982F51);
constexpr HRESULT kWicBadImage = static_cast<HRESULT>(0x88982F60);
constexpr HRESULT kWicBadHeader = static_cast<HRESULT>(0x88982F61);
constexpr HRESULT kWicFrameMissing = static_cast<HRESULT>(0x88982F62);
constexpr HRESULT kWicBadMetadataHeader = static_cast<HRESULT>(0x88982F63);
constexpr HRESULT kWicBadStreamData = static_cast<HRESULT>(0x88982F70);
constexpr HRESULT kWicStreamRead = static_cast<HRESULT>(0x88982F72);
constexpr HRESULT kWicUnsupportedPixelFormat = static_cast<HRESULT>(0x88982F80);

const char16_t* Reason(HRESULT hr) {
  switch (hr) {
    case kFileNotFound:
    case kPathNotFound:
      return u"the file is missing";
    case E_ACCESSDENIED:
    case kSharingViolation:
      return u"the file cannot be opened";
    case kWicComponentNotFound:
    case kWicUnknownImageFormat:
      return u"it is not a picture";
    case E_FAIL:
    case kWicBadImage:
    case kWicBadHeader:
    case kWicFrameMissing:
    case kWicBadMetadataHeader:
    case kWicBadStreamData:
    case kWicStreamRead:
    case kHandleEof:
      return u"it is damaged";
    case kWicImageSizeOutOfRange:
      return u"it is too large";
    case kWicUnsupportedPixelFormat:
      return u"its colour format is not supported";
    case E_OUTOFMEMORY:
      return u"there is not enough memory to read it";
    default:
      return u"it cannot be read";
  }
}

std::u16string Hex(HRESULT hr) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "0x%08lX", static_cast<unsigned long>(hr));
  return std::u16string(digits, digits + std::strlen(digits));
}

[[noreturn]] void Fail(HRESULT hr) {
  throw Error(std::u16string(Reason(hr)) + u" (" + Hex(hr) + u")", u"Grinlet");
}

void Check(HRESULT hr) {
  if (FAILED(hr)) Fail(hr);
}

// COM, loaded with the first picture that needs it: a palette of GIFs never does, and
// starts without ole32 and what it brings.
struct Ole32 {
  using Initialize = HRESULT(WINAPI*)(void*, DWORD);
  using Uninitialize = void(WINAPI*)();
  using CreateInstance = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
  HMODULE module = ::LoadLibraryW(L"ole32.dll");
  Initialize initialize = Entry<Initialize>("CoInitializeEx");
  Uninitialize uninitialize = Entry<Uninitialize>("CoUninitialize");
  CreateInstance createInstance = Entry<CreateInstance>("CoCreateInstance");

  template <typename F>
  F Entry(const char* name) const {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                  : nullptr;
  }
};

Ole32& Ole() {
  static Ole32 ole;
  return ole;
}

}  // namespace

WicPictureLoader::WicPictureLoader() = default;

WicPictureLoader::~WicPictureLoader() {
  factory_.reset();
  if (comInitialized_) Ole().uninitialize();
}

IWICImagingFactory* WicPictureLoader::Factory() {
  if (!factory_) {
    Ole32& ole = Ole();
    if (!comTried_ && ole.initialize && ole.uninitialize) {
      comTried_ = true;
      // S_FALSE (already initialised) must be balanced too; another model is usable as it is.
      comInitialized_ = SUCCEEDED(ole.initialize(nullptr, COINIT_APARTMENTTHREADED));
    }
    HRESULT hr = ole.createInstance
                     ? ole.createInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IWICImagingFactory, factory_.put_void())
                     : E_NOINTERFACE;
    if (FAILED(hr)) {
      factory_.reset();
      throw Error(u"the Windows Imaging Component, which reads pictures, is not installed (" +
                      Hex(hr) + u")",
                  u"Grinlet");
    }
  }
  return factory_.get();
}

platform::Picture WicPictureLoader::LoadPicture(const std::u16string& path, int side,
                                                double scale) {
  IWICImagingFactory* factory = Factory();
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromFilename(Wide(path), nullptr, GENERIC_READ,
                                           WICDecodeMetadataCacheOnDemand, decoder.put()));
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.put()));
  ComPtr<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(converter.put()));
  Check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                              WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom));

  UINT w = 0, h = 0;
  Check(converter->GetSize(&w, &h));
  if (w == 0 || h == 0) Fail(kWicBadImage);
  const pictures::Size fit =
      pictures::FitSize(static_cast<int>(w), static_cast<int>(h), side, scale);
  const UINT fw = static_cast<UINT>(fit.width), fh = static_cast<UINT>(fit.height);

  // Larger than the square: the scaler reads only what it needs. Otherwise the picture at
  // its own size, fitted as our own decoder's are.
  if (fw < w || fh < h) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(fw) * fh);
    ComPtr<IWICBitmapScaler> scaler;
    Check(factory->CreateBitmapScaler(scaler.put()));
    Check(scaler->Initialize(converter.get(), fw, fh, WICBitmapInterpolationModeFant));
    Check(scaler->CopyPixels(nullptr, fw * 4, static_cast<UINT>(pixels.size() * 4),
                             reinterpret_cast<BYTE*>(pixels.data())));
    return pictures::Fit({static_cast<int>(fw), static_cast<int>(fh), std::move(pixels)}, side, 1.0);
  }
  pictures::Image own{static_cast<int>(w), static_cast<int>(h),
                      std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  Check(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(own.pixels.size() * 4),
                              reinterpret_cast<BYTE*>(own.pixels.data())));
  return pictures::Fit(own, side, scale);
}

}  // namespace platform::win32
