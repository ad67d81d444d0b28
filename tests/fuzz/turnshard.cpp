// Shared puzzles and outside pictures: the bytes of a .turnshard file, or of a picture a player adds
// (PNG, or JPEG with its EXIF segment), as the game reads them. A .turnshard file that parses writes
// back to the same bytes, and its picture goes through the picture decoder; a picture that decodes
// has the size it says, within the caps, upright.
#include <algorithm>
#include <string>

#include "FuzzKit.h"
#include "own/TurnshardFile.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/services/OutsidePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    const auto bytes = fuzz::Bytes(data, size);
    if (HasTurnshardMark(bytes)) {
        std::string why;
        const auto puzzle = ParseTurnshard(bytes, &why);
        if (!puzzle) {
            fuzz::Expect(!why.empty() && why.find('\n') == std::string::npos, "a refusal says why in one line");
            return 0;
        }
        fuzz::Expect(puzzle->pieces >= kMinPieces && puzzle->pieces <= kMaxPieces, "the pieces are within range");
        const auto again = EncodeTurnshard(*puzzle);
        fuzz::Expect(again.size() == size && std::equal(again.begin(), again.end(), data),
                     "a parsed file writes back to its bytes");
        (void)DecodePicture(puzzle->png);
        return 0;
    }
    (void)JpegOrientation(bytes);
    const OutsidePicture decoded = DecodeOutsidePicture(bytes, 64);
    if (!decoded.picture) {
        fuzz::Expect(!decoded.error.empty() && decoded.error.find('\n') == std::string::npos,
                     "a refused picture says why in one line");
        return 0;
    }
    const DecodedPicture& picture = *decoded.picture;
    fuzz::Expect(picture.width > 0 && picture.height > 0, "a decoded picture has pixels");
    fuzz::Expect(picture.width <= kMaxPictureSide && picture.height <= kMaxPictureSide,
                 "a decoded picture is within the caps");
    fuzz::Expect(picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4,
                 "a decoded picture has four bytes a pixel");
    return 0;
}
