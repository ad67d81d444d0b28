// The 60 puzzles in assets/: every model loads as the game expects, with the piece count that
// assets/Objects/names.txt records, every picture is a 1024 x 1024 RGBA PNG, and the maker of this
// tree cuts every model again to the very bytes that ship.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "MakerTestKit.h"
#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/Picture.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts::maker {
namespace {

namespace fs = std::filesystem;

constexpr int kPuzzles = 60;

struct Entry {
    int number = -1;
    std::string icon;
    int pieces = 0;
};

std::vector<Entry> ReadNames() {
    std::ifstream in("assets/Objects/names.txt");
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        fields >> e.number >> e.icon >> e.pieces;
        EXPECT_TRUE(fields && (fields >> std::ws).eof()) << "malformed line: " << line;
        entries.push_back(e);
    }
    return entries;
}

TEST(ShippedPuzzles, NamesListEveryPuzzleInOrderWithPiecesGrowingFromTwelveToOneHundredTwenty) {
    const std::vector<Entry> entries = ReadNames();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPuzzles)) << "run from the repository root";
    std::set<std::string> icons;
    for (int n = 0; n < kPuzzles; ++n) {
        const Entry& e = entries[static_cast<std::size_t>(n)];
        EXPECT_EQ(e.number, n);
        EXPECT_EQ(e.pieces, static_cast<int>(std::lround(12 + 108.0 * n / 59))) << "puzzle " << n;
        EXPECT_TRUE(icons.insert(e.icon).second) << "icon used twice: " << e.icon;
    }
    EXPECT_EQ(entries.front().pieces, 12);
    EXPECT_EQ(entries.back().pieces, 120);
}

TEST(ShippedPuzzles, EveryModelLoadsWithOneRootAndOnePiecePerListedCount) {
    const std::vector<Entry> entries = ReadNames();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPuzzles));
    for (const Entry& e : entries) {
        const std::string path = "assets/Objects/" + std::to_string(e.number) + ".glb";
        SCOPED_TRACE(path);
        std::string error;
        const auto model = testkit::LoadGlb(testkit::ReadBytes(path), &error);
        ASSERT_TRUE(model) << error;
        EXPECT_EQ(model->sceneRoots, 1u);
        EXPECT_EQ(model->rootName, std::to_string(e.number));
        EXPECT_EQ(model->pieces.size(), static_cast<std::size_t>(e.pieces));
        EXPECT_EQ(model->images, 0u);
    }
}

// The models were cut from these very pictures: on a grid of sample pixels, every opaque one lies in
// a piece that shows it. A picture changed without cutting its model again fails here.
TEST(ShippedPuzzles, EveryModelShowsItsOwnPicture) {
    constexpr int kStep = 8;
    constexpr double kSize = 6.0;  // the size scripts/content cuts with: the maker's default
    for (int n = 0; n < kPuzzles; ++n) {
        SCOPED_TRACE("puzzle " + std::to_string(n));
        const PictureLoad load = LoadPicture("assets/Textures/" + std::to_string(n) + ".png");
        ASSERT_TRUE(load.picture) << load.error;
        const Picture& picture = *load.picture;
        std::string error;
        const auto model =
            testkit::LoadGlb(testkit::ReadBytes("assets/Objects/" + std::to_string(n) + ".glb"), &error);
        ASSERT_TRUE(model) << error;
        const std::vector<testkit::Bounds> bounds = testkit::PieceBounds(*model, 1e-5);
        int uncovered = 0, wrong = 0;
        for (int y = kStep / 2; y < picture.height; y += kStep) {
            for (int x = kStep / 2; x < picture.width; x += kStep) {
                if (picture.Alpha(x, y) <= kOpaqueAlpha) continue;
                const auto p = testkit::PixelToModel(x + 0.5, y + 0.5, picture.width, picture.height, kSize);
                std::optional<std::array<double, 2>> uv;
                for (std::size_t k = 0; k < model->pieces.size() && !uv; ++k) {
                    if (testkit::InBounds(bounds[k], p)) uv = testkit::UvAt(model->pieces[k], p, 1e-5);
                }
                if (!uv) {
                    ++uncovered;
                } else if (static_cast<int>((*uv)[0] * picture.width) != x ||
                           static_cast<int>((*uv)[1] * picture.height) != y) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(uncovered, 0) << "sampled opaque pixels outside every piece";
        EXPECT_EQ(wrong, 0) << "sampled opaque pixels shown by the wrong part of the picture";
    }
}

// Saved games and replays hold on to the exact shards of every shipped puzzle, so a change to the
// maker must not move a single vertex of them: each model is cut again as scripts/content cuts it
// (seed 1 + N, the listed piece count, the default size, named after its number) and compared byte
// for byte with the file that ships.
TEST(ShippedPuzzles, EveryModelIsCutAgainToTheSameBytes) {
    const std::vector<Entry> entries = ReadNames();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPuzzles)) << "run from the repository root";
    constexpr std::uint32_t kFirstSeed = 1;  // scripts/content: --seed 1, puzzle N cut with 1 + N
    for (const Entry& e : entries) {
        const std::string number = std::to_string(e.number);
        SCOPED_TRACE("puzzle " + number);
        const PictureLoad load = LoadPicture("assets/Textures/" + number + ".png");
        ASSERT_TRUE(load.picture) << load.error;
        const PuzzleMaker maker(
            {.pieces = e.pieces, .seed = kFirstSeed + static_cast<std::uint32_t>(e.number)});
        const PuzzleMake made = maker.Make(*load.picture, number);
        ASSERT_TRUE(made.model) << made.error;
        const std::vector<std::uint8_t> shipped = testkit::ReadBytes("assets/Objects/" + number + ".glb");
        const std::vector<std::uint8_t> cut = EncodeGlb(*made.model);
        EXPECT_EQ(cut.size(), shipped.size());
        EXPECT_TRUE(cut == shipped) << "the maker no longer cuts the shipped model";
    }
}

TEST(ShippedPuzzles, EveryPictureIsA1024SquareRgbaPng) {
    for (int n = 0; n < kPuzzles; ++n) {
        const std::string path = "assets/Textures/" + std::to_string(n) + ".png";
        SCOPED_TRACE(path);
        const std::vector<std::uint8_t> bytes = testkit::ReadBytes(path);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
        int width = 0, height = 0, channels = 0;
        ASSERT_TRUE(
            stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels));
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 1024);
        EXPECT_EQ(channels, 4);
    }
    EXPECT_FALSE(fs::exists("assets/Textures/" + std::to_string(kPuzzles) + ".png"))
        << "more pictures than puzzles";
}

TEST(ShippedPuzzles, PicturesShipWithTheirLicenceAndCredits) {
    std::ifstream licence("assets/LICENSES/FluentEmoji-MIT.txt");
    std::stringstream text;
    text << licence.rdbuf();
    EXPECT_NE(text.str().find("Copyright (c) Microsoft Corporation"), std::string::npos);
    EXPECT_NE(text.str().find("Permission is hereby granted, free of charge"), std::string::npos);
    std::ifstream credits("assets/CREDITS.md");
    std::stringstream credit;
    credit << credits.rdbuf();
    EXPECT_NE(credit.str().find("@iconify-json/fluent-emoji-flat"), std::string::npos);
    EXPECT_NE(credit.str().find("1.2.6"), std::string::npos);
}

}  // namespace
}  // namespace ts::maker
