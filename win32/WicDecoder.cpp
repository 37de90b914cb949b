#include "win32/WicDecoder.h"

#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/Handles.h"
#include "win32/SystemLibrary.h"
#include "win32/Win32Util.h"

namespace win32 {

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
  throw platform::Error(std::u16string(Reason(hr)) + u" (" + Hex(hr) + u")",
                        platform::kProgramName);
}

void Check(HRESULT hr) {
  if (FAILED(hr)) Fail(hr);
}

// COM, loaded with the first picture that needs it: a palette of GIFs never does, and
// starts without ole32 and what it brings.
struct Ole32 {
  using Initialize = ComApartment::Initialize;
  using Uninitialize = ComApartment::Uninitialize;
  using CreateInstance = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
  HMODULE module = LoadSystemLibrary(L"ole32.dll");
  Initialize initialize = LibraryEntry<Initialize>(module, "CoInitializeEx");
  Uninitialize uninitialize = LibraryEntry<Uninitialize>(module, "CoUninitialize");
  CreateInstance createInstance = LibraryEntry<CreateInstance>(module, "CoCreateInstance");
};

Ole32& Ole() {
  static Ole32 ole;
  return ole;
}

}  // namespace

WicDecoder::WicDecoder() = default;

WicDecoder::~WicDecoder() = default;

IWICImagingFactory* WicDecoder::Factory() {
  if (!factory_) {
    Ole32& ole = Ole();
    if (!comTried_) {
      comTried_ = true;
      // A thread of another model is usable as it is.
      com_ = ComApartment(ole.initialize, ole.uninitialize, COINIT_APARTMENTTHREADED);
    }
    HRESULT hr = ole.createInstance
                     ? ole.createInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IWICImagingFactory, factory_.put_void())
                     : E_NOINTERFACE;
    if (FAILED(hr)) {
      factory_.reset();
      throw platform::Error(
          u"the Windows Imaging Component, which reads pictures, is not installed (" + Hex(hr) +
              u")",
          platform::kProgramName);
    }
  }
  return factory_.get();
}

pictures::Image WicDecoder::Decode(const std::u16string& path,
                                   const std::function<pictures::Size(int, int)>& limit) {
  IWICImagingFactory* factory = Factory();
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromFilename(Wide(path), nullptr, GENERIC_READ,
                                           WICDecodeMetadataCacheOnDemand, decoder.put()));
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.put()));
  ComPtr<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(converter.put()));
  Check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom));

  UINT w = 0, h = 0;
  Check(converter->GetSize(&w, &h));
  if (w == 0 || h == 0) Fail(kWicBadImage);
  const pictures::Size fit = limit(static_cast<int>(w), static_cast<int>(h));
  const UINT fw = static_cast<UINT>(fit.width), fh = static_cast<UINT>(fit.height);

  // Larger than the limit: the scaler reads only what it needs.
  if (fw < w || fh < h) {
    pictures::Image scaled{static_cast<int>(fw), static_cast<int>(fh),
                           std::vector<std::uint32_t>(static_cast<std::size_t>(fw) * fh)};
    ComPtr<IWICBitmapScaler> scaler;
    Check(factory->CreateBitmapScaler(scaler.put()));
    Check(scaler->Initialize(converter.get(), fw, fh, WICBitmapInterpolationModeFant));
    Check(scaler->CopyPixels(nullptr, fw * 4, static_cast<UINT>(scaled.pixels.size() * 4),
                             reinterpret_cast<BYTE*>(scaled.pixels.data())));
    return scaled;
  }
  pictures::Image own{static_cast<int>(w), static_cast<int>(h),
                      std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  Check(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(own.pixels.size() * 4),
                              reinterpret_cast<BYTE*>(own.pixels.data())));
  return own;
}

}  // namespace win32
