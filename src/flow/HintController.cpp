#include "flow/HintController.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Image.h"

namespace ts {

namespace {

// Inside the silhouette: alpha strictly above this, as a float.
constexpr float kInsideAlpha = 0.65f;

// The smallest alpha byte b for which b / 255 (as Texture::GetPixel reads it) is above kInsideAlpha.
constexpr std::uint32_t InsideAlphaByte() {
    std::uint32_t b = 0;
    while (b < 256 && !(static_cast<float>(b) / 255.0f > kInsideAlpha)) ++b;
    return b;
}
static_assert(InsideAlphaByte() == 166);

// The four bytes of one pixel as one word in memory order, and its alpha byte (the fourth) read back.
std::uint32_t AlphaOf(std::uint32_t pixel) {
    if constexpr (std::endian::native == std::endian::little)
        return pixel >> 24;
    else
        return pixel & 0xffu;
}

// The picture of puzzle `number` with its pixels on the processor; nullptr when it is missing or not
// a picture. The one place that reads the source, so that how textures keep their pixels can change
// here alone.
std::shared_ptr<const Texture> LoadSourcePicture(int number) {
    return Resources::Shared().LoadTexture("Textures/" + std::to_string(number));
}

}  // namespace

void HintController::Describe(Fields& fields) {
    fields.Field("HintImage", HintImage);
    fields.Field("ImageColor", ImageColor);
}

std::shared_ptr<Texture> HintController::Silhouette(int width, int height, std::span<const std::uint8_t> rgba,
                                                    const Color& color) {
    auto silhouette = std::make_shared<Texture>(width, height);

    // ImageColor in bytes exactly as a pixel write rounds it.
    Texture swatch(1, 1);
    swatch.SetPixel(0, 0, color);
    std::uint32_t inside = 0;
    std::memcpy(&inside, swatch.Pixels().data(), sizeof inside);

    // One word per pixel over the rows as they lie in memory: the same pixel of the same row in both
    // pictures, whatever the order the rows are kept in. The new texture starts transparent black, so
    // pixels the source lacks stay so.
    std::span<std::uint8_t> out = silhouette->MutablePixels();
    const std::size_t count = std::min(rgba.size(), out.size()) / sizeof inside;
    const std::uint8_t* from = rgba.data();
    std::uint8_t* to = out.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + i * sizeof pixel, sizeof pixel);
        const std::uint32_t keep = 0u - static_cast<std::uint32_t>(AlphaOf(pixel) >= InsideAlphaByte());
        const std::uint32_t written = inside & keep;
        std::memcpy(to + i * sizeof written, &written, sizeof written);
    }
    return silhouette;
}

void HintController::SetImage(int number) {
    Image* image = HintImage.Get();
    if (!image) return;
    std::shared_ptr<Texture> silhouette;
    if (const auto picture = LoadSourcePicture(number))
        silhouette = Silhouette(picture->Width(), picture->Height(), picture->Pixels(), ImageColor);
    else
        silhouette = std::make_shared<Texture>(1, 1);  // empty: transparent black
    silhouette->Apply();
    image->sprite = Sprite::Whole(std::move(silhouette));
}

void HintController::Show() {
    if (HintImage) HintImage->Object().SetActive(true);
}

void HintController::Hide() {
    if (HintImage) HintImage->Object().SetActive(false);
}

}  // namespace ts
