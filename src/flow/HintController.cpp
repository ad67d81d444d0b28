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
#include "puzzle/PuzzleController.h"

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

// The alpha of a pixel loaded as one word: the fourth of its bytes in memory.
std::uint32_t AlphaOf(std::uint32_t pixel) {
    if constexpr (std::endian::native == std::endian::little)
        return pixel >> 24;
    else
        return pixel & 0xffu;
}

// One pixel: `inside` where the source pixel's alpha makes it so, else transparent black.
void PaintOne(const std::uint8_t* from, std::uint8_t* to, std::uint32_t inside) {
    std::uint32_t pixel;
    std::memcpy(&pixel, from, sizeof pixel);
    const std::uint32_t written = AlphaOf(pixel) >= InsideAlphaByte() ? inside : 0;
    std::memcpy(to, &written, sizeof written);
}

#if defined(__GNUC__)
// Four pixels as four words, where the compiler offers such vectors (GCC and Clang).
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

void PaintFour(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, FourPixels inside) {
    FourPixels pixels;
    std::memcpy(&pixels, from, sizeof pixels);
    const FourPixels written = inside & (FourPixels)((pixels >> 24) >= InsideAlphaByte());
    std::memcpy(to, &written, sizeof written);
}
#endif

// `count` pixels, one 32-bit word each, over the rows as they lie in memory: the same pixel of the
// same row in both pictures, whatever the order the rows are kept in. `inside` is the silhouette's
// colour as its four bytes in memory order. Sixteen pixels a step in four vectors where the compiler
// offers them: its own vectoriser leaves this loop alone at the build's optimisation, and a plain
// loop takes about six times as long as copying the bytes.
void PaintInside(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, std::size_t count,
                 std::uint32_t inside) {
    std::size_t i = 0;
#if defined(__GNUC__)
    if constexpr (std::endian::native == std::endian::little) {
        const FourPixels colour = {inside, inside, inside, inside};
        for (; i + 16 <= count; i += 16) {
            PaintFour(from + i * 4, to + i * 4, colour);
            PaintFour(from + i * 4 + 16, to + i * 4 + 16, colour);
            PaintFour(from + i * 4 + 32, to + i * 4 + 32, colour);
            PaintFour(from + i * 4 + 48, to + i * 4 + 48, colour);
        }
    }
#endif
    for (; i < count; ++i) PaintOne(from + i * 4, to + i * 4, inside);
}

// The silhouette of puzzle `number`'s picture, or nullptr when the picture is missing or is not one.
// The one place that reads the source's pixels, so that how textures keep them can change here alone.
std::shared_ptr<Texture> SilhouetteOfPuzzle(int number, const Color& color) {
    const auto picture = Resources::Shared().LoadTexture(PuzzleController::PicturePath(number));
    if (!picture) return nullptr;
    return HintController::Silhouette(picture->Width(), picture->Height(), picture->Pixels(), color);
}

}  // namespace

HintController::HintController() = default;

HintController::~HintController() = default;

void HintController::Describe(Fields& fields) {
    fields.Field("HintImage", HintImage);
    fields.Field("ImageColor", ImageColor);
}

std::shared_ptr<Texture> HintController::Silhouette(int width, int height, std::span<const std::uint8_t> rgba,
                                                    const Color& color) {
    auto silhouette = std::make_shared<Texture>(width, height);

    // ImageColor in bytes exactly as a pixel write rounds it.
    const std::uint32_t inside = PixelWord(color);

    std::span<std::uint8_t> out = silhouette->MutablePixels();
    PaintInside(rgba.data(), out.data(), std::min(rgba.size(), out.size()) / 4, inside);
    return silhouette;
}

void HintController::SetImage(int number) {
    pictureOnItsWay.reset();
    Image* image = HintImage.Get();
    if (!image) return;
    Resources& resources = Resources::Shared();
    const std::string path = PuzzleController::PicturePath(number);
    // Hidden by its own object, the image shows nothing until Show, which builds first.
    if (!image->Object().ActiveSelf() && resources.Decoding(path)) {
        pictureOnItsWay = resources.LoadSpriteAsync(path);
        pictureNumber = number;
        if (!pictureOnItsWay->Done()) {
            auto empty = std::make_shared<Texture>(1, 1);
            empty->Apply();
            image->sprite = Sprite::Whole(std::move(empty));
        }
        BuildWhenDecoded(false);
        return;
    }
    Build(number);
}

void HintController::Update() {
    BuildWhenDecoded(false);
}

void HintController::BuildWhenDecoded(bool wait) {
    // The sprite taken keeps the decoded picture, and with it its pixels until it is uploaded, while
    // the silhouette reads them.
    if (const auto picture = TakeDecoded(pictureOnItsWay, wait)) Build(pictureNumber);
}

void HintController::Build(int number) {
    Image* image = HintImage.Get();
    if (!image) return;
    std::shared_ptr<Texture> silhouette = SilhouetteOfPuzzle(number, ImageColor);
    if (!silhouette) silhouette = std::make_shared<Texture>(1, 1);  // empty: transparent black
    silhouette->Apply();
    image->sprite = Sprite::Whole(std::move(silhouette));
}

void HintController::Show() {
    BuildWhenDecoded(true);
    if (HintImage) HintImage->Object().SetActive(true);
}

void HintController::Hide() {
    if (HintImage) HintImage->Object().SetActive(false);
}

}  // namespace ts
