/*
 * Turns a picture or a shared file into a MadePuzzle. Both ways end in CutPuzzle, which cuts the
 * prepared pixels and hands the result to ReadBackCut to load the model and wrap the pixels in a
 * texture. Each step that fails returns a puzzle holding only an error line, so callers test
 * Made() and then read the error.
 */
#include "own/OwnMaker.h"

#include <algorithm>
#include <utility>

#include "own/OwnPicture.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/graphics/Texture.h"
#include "platform/services/OutsidePicture.h"

namespace ts {

namespace {

MadePuzzle Failed(std::string why) {
    MadePuzzle made;
    made.error = std::move(why);
    return made;
}

}  // namespace

// The cut needs the pixels and the plan first; only then are both moved on into the result.
MadePuzzle CutPuzzle(TurnshardPuzzle file, std::vector<std::uint8_t> rgba) {
    const OwnCut cut = CutOwnPuzzle(file, rgba);
    return ReadBackCut(std::move(file), std::move(rgba), cut);
}

MadePuzzle ReadBackCut(TurnshardPuzzle file, std::vector<std::uint8_t> rgba, const OwnCut& cut) {
    if (cut.glb.empty()) return Failed(cut.error.empty() ? "the picture cannot become a puzzle" : cut.error);
    // 1024 * 1024 * 4 = 4194304 bytes. The texture below is declared with that size whatever the
    // cut says, so the buffer must match it.
    if (rgba.size() != static_cast<std::size_t>(kOwnSide) * kOwnSide * 4)
        return Failed("the puzzle's picture is not whole");
    MadePuzzle made;
    made.model = ModelTemplate::FromGlb(cut.glb, "own");
    if (!made.model) return Failed("the puzzle's model could not be read back");
    made.identity = cut.identity;
    made.picture = std::make_shared<Texture>(kOwnSide, kOwnSide, std::move(rgba));
    made.picture->name = file.name;
    made.file = std::move(file);
    return made;
}

MadePuzzle MakeOwnPuzzle(std::span<const std::uint8_t> pictureBytes, int pieces, std::string name) {
    OutsidePicture decoded = DecodeOutsidePicture(pictureBytes, kOwnSide);
    if (!decoded.picture) return Failed(decoded.error);
    maker::Picture prepared = PrepareOwnPicture(*decoded.picture, decoded.opaque);
    TurnshardPuzzle file = PlanOwnPuzzle(prepared.rgba, pieces, name);
    return CutPuzzle(std::move(file), std::move(prepared.rgba));
}

// Gives an empty result also when there is no picture or its pixels are no longer held in memory.
std::vector<std::uint8_t> KeepablePicture(const MadePuzzle& made) {
    if (!made.picture || !made.picture->HasPixels()) return {};
    const DecodedPicture picture{
        made.picture->Width(), made.picture->Height(),
        std::vector<std::uint8_t>(made.picture->Pixels().begin(), made.picture->Pixels().end())};
    return EncodePicturePng(picture);
}

MadePuzzle MakeSharedPuzzle(std::span<const std::uint8_t> turnshardBytes) {
    std::string why;
    std::optional<TurnshardPuzzle> file = ParseTurnshard(turnshardBytes, &why);
    if (!file) return Failed(why);
    std::optional<DecodedPicture> picture = DecodePicture(file->png);
    if (!picture) return Failed("the .turnshard file's picture does not decode");
    // A shared picture skips PrepareOwnPicture and is cut as it stands, so it must already have
    // the prepared size.
    if (picture->width != kOwnSide || picture->height != kOwnSide)
        return Failed("the .turnshard file's picture is not " + std::to_string(kOwnSide) + " pixels square");
    return CutPuzzle(std::move(*file), std::move(picture->rgba));
}

}  // namespace ts
