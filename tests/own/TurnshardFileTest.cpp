// The .turnshard file: what it keeps, what it refuses, and that a shared puzzle is the same puzzle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "own/OwnMaker.h"
#include "own/OwnPicture.h"
#include "own/TurnshardFile.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/graphics/Mesh.h"
#include "platform/services/Jpeg.h"

namespace ts {
namespace {

// A small photo-like JPEG: a disc on a gradient.
std::vector<std::uint8_t> Photo(int side = 256) {
    RgbxImage image{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &image.rgbx[(static_cast<std::size_t>(y) * side + x) * 4];
            const int dx = x - side / 2, dy = y - side / 2;
            // Dividing the squared side by 9 gives a radius of a third of the side: about 85
            // pixels for 256.
            const bool disc = dx * dx + dy * dy < side * side / 9;
            // At the default side of 256 the ramp runs from 0 to 255 exactly once; the cast would
            // wrap on a larger picture.
            p[0] = disc ? 250 : static_cast<std::uint8_t>(x);
            p[1] = disc ? 220 : 60;
            p[2] = disc ? 30 : static_cast<std::uint8_t>(y);
        }
    return *EncodeJpeg(image, 90);
}

TurnshardPuzzle Sample() {
    // The picture is a PNG signature and two more bytes. That is enough for the file format, which
    // doesn't decode it, but not for making a puzzle.
    return {.pieces = 40, .seed = 0xDEADBEEF, .name = "sunset", .png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2}};
}

TEST(TurnshardFile, KeepsEverythingItHolds) {
    const TurnshardPuzzle puzzle = Sample();
    const auto bytes = EncodeTurnshard(puzzle);
    EXPECT_TRUE(HasTurnshardMark(bytes));
    std::string why;
    const auto read = ParseTurnshard(bytes, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, puzzle);
}

TEST(TurnshardFile, RefusesWhatIsNotOneWholeFileOfThisVersion) {
    const auto good = EncodeTurnshard(Sample());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each helper works on its own copy, so one case never spoils the good bytes for the next.
    auto edited = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    auto longer = good;
    longer.push_back(0);
    TurnshardPuzzle tooFew = Sample();
    // One step outside each end of the allowed range; the files are otherwise well formed.
    tooFew.pieces = kMinPieces - 1;
    TurnshardPuzzle tooMany = Sample();
    tooMany.pieces = kMaxPieces + 1;
    TurnshardPuzzle notPng = Sample();
    notPng.png = {1, 2, 3};
    auto longName = good;
    // Low byte first, these two bytes say 255, although the name stored is the six letters of
    // "sunset".
    longName[16] = 0xFF;  // the name's length, low byte
    longName[17] = 0x00;
    const std::vector<Case> cases = {
        {"empty", {}},
        {"another mark", edited(0, 'X')},
        {"a later version", edited(8, 2)},
        {"cut in the header", cut(12)},
        {"cut in the picture", cut(good.size() - 1)},
        {"bytes after the picture", longer},
        {"too few pieces", EncodeTurnshard(tooFew)},
        {"too many pieces", EncodeTurnshard(tooMany)},
        {"a picture that is not PNG", EncodeTurnshard(notPng)},
        {"a name longer than allowed", longName},
        {"larger than the cap", std::vector<std::uint8_t>(kMaxTurnshardBytes + 1, 'T')},
    };
    for (const Case& c : cases) {
        std::string why;
        // The reason has to be filled in for every refusal and fit on one line, as it does for
        // refused pictures.
        EXPECT_FALSE(ParseTurnshard(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what;
    }
}

// Two models are the same puzzle when their nodes stand alike and their meshes hold the same vertices.
void ExpectSamePuzzle(const ModelTemplate& a, const ModelTemplate& b) {
    // The counts are asserted because the loops index both models by the first one's size. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(a.Nodes().size(), b.Nodes().size());
    for (std::size_t i = 0; i < a.Nodes().size(); ++i) {
        EXPECT_EQ(a.Nodes()[i].position, b.Nodes()[i].position) << i;
        EXPECT_EQ(a.Nodes()[i].name, b.Nodes()[i].name) << i;
    }
    ASSERT_EQ(a.Meshes().size(), b.Meshes().size());
    for (std::size_t i = 0; i < a.Meshes().size(); ++i) {
        // Compared exactly, without a tolerance: the same input has to repeat the same arithmetic,
        // or a shared puzzle would differ from the sender's.
        EXPECT_EQ(a.Meshes()[i]->positions, b.Meshes()[i]->positions) << i;
        EXPECT_EQ(a.Meshes()[i]->uvs, b.Meshes()[i]->uvs) << i;
    }
}

TEST(OwnMaker, APhotoMakesTheSamePuzzleEveryTimeAndItsSharedFileMakesItAgain) {
    const auto photo = Photo();
    // Not const, because the picture to be shared is put into its file record further down.
    MadePuzzle first = MakeOwnPuzzle(photo, 16, "photo");
    const MadePuzzle second = MakeOwnPuzzle(photo, 16, "photo");
    ASSERT_TRUE(first.Made()) << first.error;
    ASSERT_TRUE(second.Made());
    EXPECT_EQ(first.identity, second.identity);
    EXPECT_EQ(first.model->Nodes().size(), 17u);  // the root and 16 pieces
    ExpectSamePuzzle(*first.model, *second.model);

    // The receiver has no access to the photo, only to this PNG, the pieces, the seed and the
    // name. The cut must therefore come out the same from the kept picture as from the original
    // JPEG.
    first.file.png = KeepablePicture(first);
    ASSERT_FALSE(first.file.png.empty());
    const MadePuzzle received = MakeSharedPuzzle(EncodeTurnshard(first.file));
    ASSERT_TRUE(received.Made()) << received.error;
    EXPECT_EQ(received.identity, first.identity);
    EXPECT_EQ(received.file.pieces, 16);
    ExpectSamePuzzle(*first.model, *received.model);
}

TEST(OwnMaker, OtherPiecesOrAnotherPictureMakeAnotherPuzzle) {
    // Against `a`, the second changes just the piece count and the third just the picture, so each
    // is shown to alter the identity by itself.
    const MadePuzzle a = MakeOwnPuzzle(Photo(256), 16, "a");
    const MadePuzzle b = MakeOwnPuzzle(Photo(256), 40, "a");
    const MadePuzzle c = MakeOwnPuzzle(Photo(200), 16, "a");
    ASSERT_TRUE(a.Made() && b.Made() && c.Made());
    EXPECT_NE(a.identity, b.identity);
    EXPECT_NE(a.identity, c.identity);
    // The root and 40 pieces.
    EXPECT_EQ(b.model->Nodes().size(), 41u);
}

TEST(OwnMaker, TheWorkerGivesWhatTheCallerWouldMake) {
    const auto photo = Photo();
    auto job = OwnMakeJob::FromPicture(photo, 16, "photo");
    // Wait blocks until the worker has finished; only then is the result taken out of the job.
    job->Wait();
    EXPECT_TRUE(job->Done());
    const MadePuzzle made = job->Take();
    ASSERT_TRUE(made.Made()) << made.error;
    // The comparison puzzle is a temporary, which lives until the call returns, so the reference
    // to its model stays valid throughout.
    ExpectSamePuzzle(*made.model, *MakeOwnPuzzle(photo, 16, "photo").model);
}

TEST(OwnMaker, RefusedInputSaysWhy) {
    const MadePuzzle notPicture = MakeOwnPuzzle(std::vector<std::uint8_t>{1, 2, 3, 4}, 16, "x");
    EXPECT_FALSE(notPicture.Made());
    EXPECT_FALSE(notPicture.error.empty());
    TurnshardPuzzle wrongPng = Sample();  // a PNG signature with nothing behind it
    // The parser accepts this file, as KeepsEverythingItHolds shows, so the refusal has to come
    // from the later step that decodes the picture.
    const MadePuzzle notShared = MakeSharedPuzzle(EncodeTurnshard(wrongPng));
    EXPECT_FALSE(notShared.Made());
    EXPECT_FALSE(notShared.error.empty());
}

}  // namespace
}  // namespace ts
