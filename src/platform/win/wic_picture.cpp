/*
 * Decodes the first frame of a picture file into 32-bit pixels through the Windows Imaging
 * Component. decode_picture() starts COM and creates the factory, and decode_into() chains
 * decoder, frame and converter and copies the pixels out. The interfaces are released before COM
 * is shut down, and any failure gives nullopt rather than part of a picture.
 */
#include "platform/win/wic_picture.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
// clang-format on

#include "platform/win/wide_text.h"

namespace zorpcot {
namespace {

// A COM interface pointer released when it goes.
template <typename Interface>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  // For one use per object: a second pointer written here would replace the first without
  // releasing it.
  Interface** out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for this thread while the object lives (the decoder is a COM object).
class ComScope {
 public:
  ComScope()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    // S_FALSE (COM already started on this thread) also counts as success and needs its own
    // CoUninitialize; a failed start must not be undone.
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

// The first frame converted to 32-bit BGR; false when any step fails.
bool decode_into(IWICImagingFactory& factory, const std::wstring& name, DecodedPicture& picture) {
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  // The chain stops at the first failure, so each step uses only pointers that the steps before it
  // have filled.
  if (FAILED(factory.CreateDecoderFromFilename(name.c_str(), nullptr, GENERIC_READ,
                                               WICDecodeMetadataCacheOnDemand, decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) ||
      FAILED(factory.CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return false;
  }
  UINT width = 0;
  UINT height = 0;
  // At most 2^28 pixels (1 GiB): a larger picture is refused rather than half allocated.
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 ||
      static_cast<unsigned long long>(width) * height > (1ull << 28)) {
    return false;
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  // Rows follow each other without padding: 640 x 480 gives a stride of 2560 and 1228800 bytes.
  // The pixel limit above keeps width * height * 4 at 2^30 or less, so it cannot overflow a UINT.
  return SUCCEEDED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                         reinterpret_cast<BYTE*>(picture.pixels.data())));
}

}  // namespace

std::optional<DecodedPicture> decode_picture(const std::string& file) {
  const std::wstring name = wide_text(file, CP_ACP);
  if (name.empty()) return std::nullopt;
  // Declared before factory, so that it is destroyed after it.
  ComScope com;
  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())))) {
    return std::nullopt;
  }
  DecodedPicture picture;
  if (!decode_into(*factory.get(), name, picture)) return std::nullopt;
  return picture;
}

}  // namespace zorpcot
