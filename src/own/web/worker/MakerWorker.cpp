// The browser's puzzle maker, a program of its own that runs in a Web Worker beside the game's page
// (maker-worker.js around it), so that the game's frames never wait for a cut. The page's decoder
// (createImageBitmap) has made the picture's pixels; here they are prepared and cut exactly as on the
// desktop (OwnPicture, OwnCut), and a .turnshard file's PNG is decoded by the game's own decoder,
// so a shared puzzle is the very same puzzle. Each call leaves its answer (MakerAnswer) in one
// block that the worker posts to the page: ts_maker_answer() and ts_maker_answer_size().
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "own/OwnCut.h"
#include "own/OwnPicture.h"
#include "own/web/MakerAnswer.h"
#include "platform/services/OutsidePicture.h"

namespace {

std::vector<std::uint8_t> answerBytes;
std::string refusal;

void Answer(const ts::MakerAnswer& answer) {
    answerBytes = ts::EncodeMakerAnswer(answer);
}

void Refuse(std::string why) {
    ts::MakerAnswer answer;
    answer.error = std::move(why);
    Answer(answer);
}

void Cut(ts::TurnshardPuzzle file, std::vector<std::uint8_t> rgba) {
    ts::MakerAnswer answer;
    const ts::OwnCut cut = ts::CutOwnPuzzle(file, rgba);
    if (cut.glb.empty()) return Refuse(cut.error);
    answer.file = std::move(file);
    answer.identity = cut.identity;
    answer.glb = cut.glb;
    answer.rgba = std::move(rgba);
    Answer(answer);
}

}  // namespace

extern "C" {

// The reason the file would be refused before the page decodes it; "" when it may well decode.
EMSCRIPTEN_KEEPALIVE const char* ts_maker_refusal(const std::uint8_t* bytes, int size) {
    refusal = ts::OutsidePictureRefusal({bytes, static_cast<std::size_t>(size)});
    return refusal.c_str();
}

// A decoded picture (RGBA rows top first, `opaque` when every alpha is 255) cut into `pieces`.
EMSCRIPTEN_KEEPALIVE void ts_maker_picture(const std::uint8_t* rgba, int width, int height, int pieces,
                                           const char* name) {
    if (width <= 0 || height <= 0 || width > ts::kMaxOutsideSide || height > ts::kMaxOutsideSide)
        return Refuse("the picture is larger than " + std::to_string(ts::kMaxOutsideSide) + " pixels a side");
    ts::DecodedPicture picture{
        width, height, std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(width) * height * 4)};
    bool opaque = true;
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        if (picture.rgba[i] != 255) {
            opaque = false;
            break;
        }
    ts::maker::Picture prepared = ts::PrepareOwnPicture(picture, opaque);
    ts::TurnshardPuzzle file = ts::PlanOwnPuzzle(prepared.rgba, pieces, name ? name : "");
    Cut(std::move(file), std::move(prepared.rgba));
}

// A .turnshard file's bytes: its picture, pieces and seed.
EMSCRIPTEN_KEEPALIVE void ts_maker_shared(const std::uint8_t* bytes, int size) {
    std::string why;
    std::optional<ts::TurnshardPuzzle> file =
        ts::ParseTurnshard({bytes, static_cast<std::size_t>(size)}, &why);
    if (!file) return Refuse(why);
    std::optional<ts::DecodedPicture> picture = ts::DecodePicture(file->png);
    if (!picture) return Refuse("the .turnshard file's picture does not decode");
    if (picture->width != ts::kOwnSide || picture->height != ts::kOwnSide)
        return Refuse("the .turnshard file's picture is not " + std::to_string(ts::kOwnSide) +
                      " pixels square");
    Cut(std::move(*file), std::move(picture->rgba));
}

// A prepared picture (kOwnSide square RGBA) cut with the pieces and seed given: the day's puzzle.
EMSCRIPTEN_KEEPALIVE void ts_maker_plan(const std::uint8_t* rgba, int size, int pieces, unsigned seed,
                                        const char* name) {
    if (size != ts::kOwnSide * ts::kOwnSide * 4) return Refuse("the picture to cut is not whole");
    ts::TurnshardPuzzle file;
    file.pieces = pieces;
    file.seed = seed;
    file.name = name ? std::string(name).substr(0, ts::kMaxNameBytes) : std::string();
    Cut(std::move(file), std::vector<std::uint8_t>(rgba, rgba + size));
}

// The PNG of a made puzzle's picture (kOwnSide square RGBA), for the file that keeps it.
EMSCRIPTEN_KEEPALIVE void ts_maker_keep(const std::uint8_t* rgba, int size) {
    if (size != ts::kOwnSide * ts::kOwnSide * 4) return Refuse("the picture to keep is not whole");
    const ts::DecodedPicture picture{ts::kOwnSide, ts::kOwnSide,
                                     std::vector<std::uint8_t>(rgba, rgba + size)};
    ts::MakerAnswer answer;
    answer.file.png = ts::EncodePicturePng(picture);
    if (answer.file.png.empty()) answer.error = "the picture could not be encoded to be kept";
    Answer(answer);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* ts_maker_answer() {
    return answerBytes.data();
}

EMSCRIPTEN_KEEPALIVE int ts_maker_answer_size() {
    return static_cast<int>(answerBytes.size());
}

}  // extern "C"

int main() {
    return 0;
}
