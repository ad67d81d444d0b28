#include "flow/SharePicture.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <span>

#include "platform/assets/Resources.h"
#include "platform/graphics/Texture.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/ReplaceFile.h"
#include "platform/services/Services.h"
#include "platform/services/ShareSheet.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

constexpr int kJpegQuality = 100;
constexpr std::uint8_t kOpaqueFrom = 128;  // alpha / 255 > 0.5

// A channel as a picture stores it: clamped, rounded to the nearest byte, NaN as 0.
std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

ShareOutcome Fail(std::ostream& errors, int puzzleNum, const std::string& why) {
    errors << "turnshard: the picture of puzzle " << puzzleNum << " was not shared (" << why << ")\n";
    return {};
}

}  // namespace

RgbImage ComposeSharePicture(const Texture& picture, const Color& background) {
    const std::uint8_t fill[3] = {ToByte(background.r), ToByte(background.g), ToByte(background.b)};
    RgbImage image{.width = picture.Width(), .height = picture.Height(), .rgb = {}};
    // Both are rows top first, so the result stands as the picture does.
    const std::span<const std::uint8_t> rgba = picture.Pixels();
    const std::size_t count = rgba.size() / 4;
    image.rgb.resize(count * 3);
    const std::uint8_t* from = rgba.data();
    std::uint8_t* to = image.rgb.data();
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 3) {
        const bool opaque = from[3] >= kOpaqueFrom;
        to[0] = opaque ? from[0] : fill[0];
        to[1] = opaque ? from[1] : fill[1];
        to[2] = opaque ? from[2] : fill[2];
    }
    return image;
}

ShareOutcome SharePuzzlePicture(int puzzleNum, const Color& shareColorDay, const Color& shareColorNight,
                                std::ostream& errors) {
    ShareRequest request;
    const std::string resource = "Textures/" + std::to_string(puzzleNum);
    const std::shared_ptr<Texture> picture = Resources::Shared().LoadTexture(resource);
    if (!picture) return Fail(errors, puzzleNum, "no picture '" + resource + "'");
    const Color& background = SavedGame::Shared().GetStyle() == 0 ? shareColorDay : shareColorNight;

    std::optional<std::vector<std::uint8_t>> jpeg;
    std::filesystem::path file;
    {
        const RgbImage composed = ComposeSharePicture(*picture, background);
        const std::optional<std::filesystem::path> folder = Services::Cache().Path();
        if (!folder) return Fail(errors, puzzleNum, "no cache folder");
        file = *folder / kSharedPictureFile;
        jpeg = EncodeJpeg(composed, kJpegQuality);
    }
    if (!jpeg) return Fail(errors, puzzleNum, "the JPEG encoder failed");
    std::string why;
    if (!ReplaceFile(file, *jpeg, &why)) return Fail(errors, puzzleNum, why);

    request.AddFile(file.string());
    return {.shared = true, .savedPath = Services::Share().Share(request)};
}

ShareOutcome SharePuzzlePicture(int puzzleNum, const Color& shareColorDay, const Color& shareColorNight) {
    return SharePuzzlePicture(puzzleNum, shareColorDay, shareColorNight, std::cerr);
}

}  // namespace ts
