// Pictures: the bytes of a picture file (assets/Textures/N.png) through the picture decoder; a picture
// it gives back has the size it says and stays within the decoder's limit.
#include "FuzzKit.h"
#include "platform/assets/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    const auto picture = DecodePicture(fuzz::Bytes(data, size));
    if (!picture) return 0;
    fuzz::Expect(picture->width > 0 && picture->height > 0, "a decoded picture has pixels");
    fuzz::Expect(static_cast<long long>(picture->width) * picture->height <= kMaxPicturePixels,
                 "a decoded picture is within the decoder's limit");
    fuzz::Expect(picture->rgba.size() == static_cast<std::size_t>(picture->width) * picture->height * 4,
                 "a decoded picture has four bytes a pixel");
    return 0;
}
