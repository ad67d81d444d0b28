#include "own/OwnMaker.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "own/OwnPicture.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/graphics/Texture.h"
#include "platform/services/OutsidePicture.h"
#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts {

namespace {

MadePuzzle Failed(std::string why) {
    MadePuzzle made;
    made.error = std::move(why);
    return made;
}

}  // namespace

std::uint32_t Fnv32(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

std::uint64_t Fnv64(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

MadePuzzle CutPuzzle(TurnshardPuzzle file, std::vector<std::uint8_t> rgba) {
    maker::Picture picture{kOwnSide, kOwnSide, std::move(rgba)};
    const maker::PuzzleMaker maker({.pieces = file.pieces, .seed = file.seed});
    maker::PuzzleMake cut = maker.Make(picture, file.name.empty() ? "own" : file.name);
    if (!cut.model) return Failed("the picture cannot become a puzzle (" + cut.error + ")");
    const std::vector<std::uint8_t> glb = maker::EncodeGlb(*cut.model);
    MadePuzzle made;
    made.model = ModelTemplate::FromGlb(glb, "own");
    if (!made.model) return Failed("the puzzle's model could not be read back");
    // The puzzle is its picture as seen, its piece count and seed: the colour a see-through pixel keeps
    // (a decoder may bleed its neighbours' colours into it) is no part of it.
    std::vector<std::uint8_t> identity = picture.rgba;
    for (std::size_t i = 0; i + 3 < identity.size(); i += 4)
        if (identity[i + 3] == 0) identity[i] = identity[i + 1] = identity[i + 2] = 0;
    for (const std::uint32_t v : {static_cast<std::uint32_t>(file.pieces), file.seed})
        for (int i = 0; i < 4; ++i) identity.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    made.identity = Fnv64(identity);
    made.picture = std::make_shared<Texture>(kOwnSide, kOwnSide, std::move(picture.rgba));
    made.picture->name = file.name;
    made.file = std::move(file);
    return made;
}

MadePuzzle MakeOwnPuzzle(std::span<const std::uint8_t> pictureBytes, int pieces, std::string name) {
    OutsidePicture decoded = DecodeOutsidePicture(pictureBytes, kOwnSide);
    if (!decoded.picture) return Failed(decoded.error);
    maker::Picture prepared = PrepareOwnPicture(*decoded.picture, decoded.opaque);
    TurnshardPuzzle file;
    file.pieces = std::clamp(pieces, kMinPieces, kMaxPieces);
    file.seed = Fnv32(prepared.rgba);
    file.name = name.substr(0, kMaxNameBytes);
    return CutPuzzle(std::move(file), std::move(prepared.rgba));
}

std::vector<std::uint8_t> KeepablePicture(const MadePuzzle& made) {
    if (!made.picture || !made.picture->HasPixels()) return {};
    const DecodedPicture picture{made.picture->Width(), made.picture->Height(),
                                 std::vector<std::uint8_t>(made.picture->Pixels().begin(), made.picture->Pixels().end())};
    return EncodePicturePng(picture);
}

MadePuzzle MakeSharedPuzzle(std::span<const std::uint8_t> turnshardBytes) {
    std::string why;
    std::optional<TurnshardPuzzle> file = ParseTurnshard(turnshardBytes, &why);
    if (!file) return Failed(why);
    std::optional<DecodedPicture> picture = DecodePicture(file->png);
    if (!picture) return Failed("the .turnshard file's picture does not decode");
    if (picture->width != kOwnSide || picture->height != kOwnSide)
        return Failed("the .turnshard file's picture is not " + std::to_string(kOwnSide) + " pixels square");
    return CutPuzzle(std::move(*file), std::move(picture->rgba));
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromPicture(std::vector<std::uint8_t> bytes, int pieces, std::string name) {
    return std::unique_ptr<OwnMakeJob>(new OwnMakeJob(std::async(
        std::launch::async, [bytes = std::move(bytes), pieces, name = std::move(name)]() mutable {
            return MakeOwnPuzzle(bytes, pieces, std::move(name));
        })));
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromShared(std::vector<std::uint8_t> bytes) {
    return std::unique_ptr<OwnMakeJob>(new OwnMakeJob(
        std::async(std::launch::async, [bytes = std::move(bytes)] { return MakeSharedPuzzle(bytes); })));
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::ToKeep(MadePuzzle made) {
    return std::unique_ptr<OwnMakeJob>(new OwnMakeJob(std::async(std::launch::async, [made = std::move(made)]() mutable {
        if (made.file.png.empty()) made.file.png = KeepablePicture(made);
        if (made.file.png.empty()) made.error = "the picture could not be encoded to be kept";
        return std::move(made);
    })));
}

bool OwnMakeJob::Done() const {
    return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void OwnMakeJob::Wait() const {
    if (future_.valid()) future_.wait();
}

MadePuzzle OwnMakeJob::Take() {
    if (!future_.valid()) return Failed("the puzzle was taken already");
    return future_.get();
}

}  // namespace ts
