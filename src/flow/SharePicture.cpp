/*
 * Turns a puzzle's picture into a flat JPEG in the cache folder and hands it to the share sheet,
 * with the puzzle's own file beside it where a hook supplies one. SharePuzzlePicture loads the
 * texture, picks the background by the saved style, has ComposeSharePicture flatten the pixels,
 * encodes them and only then touches the disk. Each step that the picture depends on leaves early
 * through Fail, so the share sheet is called only with a picture that was written. The overload
 * without a stream reports to std::cerr.
 */
#include "flow/SharePicture.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <span>

#include "platform/assets/Resources.h"
#include "platform/core/ReplacedFile.h"
#include "platform/graphics/Texture.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/Services.h"
#include "platform/services/ShareSheet.h"
#include "puzzle/ExtraPuzzles.h"
#include "puzzle/PuzzleController.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

constexpr int kJpegQuality = 100;

ShareOutcome Fail(std::ostream& errors, int puzzleNum, const std::string& why) {
    // The empty outcome returned after this line has `shared` false and no paths, so a caller
    // needs no other sign of failure.
    errors << "turnshard: the picture of puzzle " << puzzleNum << " was not shared (" << why << ")\n";
    return {};
}

}  // namespace

RgbxImage ComposeSharePicture(const Texture& picture, const Color& background) {
    const std::uint32_t fillWord = PixelWord(background);
    std::uint32_t opaque = 0;
    const std::uint8_t opaqueBytes[4] = {0, 0, 0, 255};
    // Built from bytes in memory order, so the mask lands on the alpha byte whatever the machine's
    // byte order.
    std::memcpy(&opaque, opaqueBytes, sizeof opaque);
    // Alpha is the fourth byte in memory: the highest of the word on a little-endian machine (bits
    // 24 to 31), the lowest on a big-endian one (bits 0 to 7).
    const int alphaShift = std::endian::native == std::endian::little ? 31 : 7;  // the alpha byte's top bit

    RgbxImage image{.width = picture.Width(), .height = picture.Height(), .rgbx = {}};
    // Both are rows top first, so the result stands as the picture does.
    const std::span<const std::uint8_t> rgba = picture.Pixels();
    image.rgbx.resize(rgba.size());
    const std::size_t count = rgba.size() / 4;
    const std::uint8_t* from = rgba.data();
    std::uint8_t* to = image.rgbx.data();
    // Pixels as words, without a branch: the stored alpha's top bit (alpha 128 or more, that is above
    // one half), spread over the word, keeps the picture's colour made opaque, else the background's.
    // Blocks of a fixed count in local words let the compiler use vector instructions.
    const auto pick = [&](std::uint32_t pixel) {
        // Alpha 200 has its top bit set, so `keep` is 0 - 1 = 0xFFFFFFFF and the picture's pixel
        // wins; alpha 100 gives 0 and the background word wins whole. The subtraction is unsigned,
        // so it wraps by definition.
        const std::uint32_t keep = 0u - ((pixel >> alphaShift) & 1u);
        return ((pixel | opaque) & keep) | (fillWord & ~keep);
    };
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        std::uint32_t block[kBlock];
        // Copied with memcpy because the byte buffer promises no alignment for 32-bit words.
        std::memcpy(block, from + i * 4, sizeof block);
        for (std::uint32_t& pixel : block) pixel = pick(pixel);
        std::memcpy(to + i * 4, block, sizeof block);
    }
    // The pixels left after the last full block: of 35 pixels, two blocks take 32 and this loop
    // takes 3. A picture under 16 pixels is done here entirely.
    for (; i < count; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + i * 4, sizeof pixel);
        pixel = pick(pixel);
        std::memcpy(to + i * 4, &pixel, sizeof pixel);
    }
    return image;
}

ShareOutcome SharePuzzlePicture(int puzzleNum, const Color& shareColorDay, const Color& shareColorNight,
                                std::ostream& errors) {
    ShareRequest request;
    const std::string resource = PuzzleController::PicturePath(puzzleNum);
    const std::shared_ptr<Texture> picture = Resources::Shared().LoadTexture(resource);
    if (!picture) return Fail(errors, puzzleNum, "no picture '" + resource + "'");
    const Color& background = SavedGame::Shared().GetStyle() == 0 ? shareColorDay : shareColorNight;

    std::optional<std::vector<std::uint8_t>> jpeg;
    std::filesystem::path file;
    {
        // The block ends the life of the composed pixels before the files are written; only the
        // JPEG bytes and the path outlive it.
        const RgbxImage composed = ComposeSharePicture(*picture, background);
        const std::optional<std::filesystem::path> folder = Services::Cache().Path();
        if (!folder) return Fail(errors, puzzleNum, "no cache folder");
        file = *folder / kSharedPictureFile;
        jpeg = EncodeJpeg(composed, kJpegQuality);
    }
    if (!jpeg) return Fail(errors, puzzleNum, "the JPEG encoder failed");
    std::string why;
    if (!WriteReplacedFile(file, *jpeg, &why))
        return Fail(errors, puzzleNum, "cannot replace '" + file.string() + "': " + why);

    request.AddFile(file.string());
    // An own puzzle goes with its picture as a .turnshard file, the puzzle itself.
    std::optional<std::string> kept;
    // The picture is already on disk and in the request here, so a failure with this second file
    // costs only that file: it is reported, `kept` stays empty, and the picture is still shared.
    if (const auto& shareFile = ExtraPuzzleHooks::Shared().shareFile; shareFile && IsExtraPuzzle(puzzleNum))
        if (const auto extra = shareFile(puzzleNum)) {
            const std::filesystem::path puzzleFile = file.parent_path() / extra->first;
            if (WriteReplacedFile(puzzleFile, extra->second, &why)) {
                request.AddFile(puzzleFile.string());
                kept = puzzleFile.string();
            }
            else
                errors << "turnshard: the .turnshard file of puzzle " << puzzleNum
                       << " was not shared (cannot replace '" << puzzleFile.string() << "': " << why << ")\n";
        }
    return {.shared = true, .savedPath = Services::Share().Share(request), .puzzleFile = kept};
}

ShareOutcome SharePuzzlePicture(int puzzleNum, const Color& shareColorDay, const Color& shareColorNight) {
    return SharePuzzlePicture(puzzleNum, shareColorDay, shareColorNight, std::cerr);
}

}  // namespace ts
