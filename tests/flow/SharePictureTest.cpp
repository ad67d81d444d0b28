// The shared picture: composed on the style's background, upright, written as a JPEG into the cache
// folder and handed to the share sheet as a request with one file.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "flow/SharePicture.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/services/RecordingServices.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SavedGame.h"
#include "support/TestFiles.h"

namespace ts {
namespace {

constexpr Color kDay{0.2f, 0.4f, 0.6f, 0.3f};  // bytes 51, 102, 153; its alpha plays no part
constexpr Color kNight{0, 0, 0.5f, 1};         // bytes 0, 0, 128

std::vector<std::uint8_t> Bytes(std::initializer_list<int> bytes) {
    return {bytes.begin(), bytes.end()};
}

// A decoded JPEG, rows top first; empty when it does not decode.
RgbxImage Decode(const std::vector<std::uint8_t>& jpeg) {
    RgbxImage image;
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &image.width, &image.height, &subsampling,
                            &colourspace) == 0) {
        image.rgbx.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), image.rgbx.data(), image.width, 0, image.height,
                          TJPF_RGBX, TJFLAG_ACCURATEDCT) != 0)
            image = {};
        EXPECT_EQ(subsampling, TJSAMP_444);
    }
    tjDestroy(decoder);
    return image;
}

// The largest difference of one colour channel between two images of the same size.
int LargestDifference(const RgbxImage& a, const RgbxImage& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.rgbx.size() != b.rgbx.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.rgbx.size(); ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(a.rgbx[i] - b.rgbx[i]));
    return largest;
}

TEST(ComposeSharePicture, AlphaAboveOneHalfIsPictureTheRestBackground) {
    // One row: stored alphas 0, 127 (0.498), 128 (0.502), 200 and 255.
    const Texture picture(
        5, 1, {10, 20, 30, 0, 11, 21, 31, 127, 12, 22, 32, 128, 13, 23, 33, 200, 14, 24, 34, 255});
    const RgbxImage composed = ComposeSharePicture(picture, kDay);
    EXPECT_EQ(composed.width, 5);
    EXPECT_EQ(composed.height, 1);
    // The background with its own alpha (0.3: 77), the picture made opaque.
    EXPECT_EQ(composed.rgbx,
              Bytes({51, 102, 153, 77, 51, 102, 153, 77, 12, 22, 32, 255, 13, 23, 33, 255, 14, 24, 34, 255}));

    // Every stored alpha against the rule on the alpha read back as a float: 0.5 itself cannot be
    // stored, and the two agree on each side of it.
    std::vector<std::uint8_t> every;
    for (int alpha = 0; alpha < 256; ++alpha)
        every.insert(every.end(), {255, 255, 255, static_cast<std::uint8_t>(alpha)});
    const Texture ramp(256, 1, every);
    const RgbxImage ramped = ComposeSharePicture(ramp, kNight);
    for (int alpha = 0; alpha < 256; ++alpha)
        EXPECT_EQ(ramped.rgbx[alpha * 4] == 255, ramp.GetPixel(alpha, 0).a > 0.5f) << "alpha " << alpha;
}

TEST(ComposeSharePicture, ResultStandsAsThePictureDoes) {
    // 2 × 3, every pixel its own colour; the bottom-left one transparent.
    Texture picture(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            picture.SetPixel(x, y, {x / 255.0f, y / 255.0f, 0.5f, x == 0 && y == 0 ? 0.0f : 1.0f});
    const RgbxImage composed = ComposeSharePicture(picture, kNight);
    ASSERT_EQ(composed.rgbx.size(), 24u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            const std::size_t at = (static_cast<std::size_t>(2 - y) * 2 + x) * 4;  // rows top first
            const std::vector<std::uint8_t> got(composed.rgbx.begin() + at, composed.rgbx.begin() + at + 4);
            const std::vector<std::uint8_t> want =
                x == 0 && y == 0 ? Bytes({0, 0, 128, 255}) : Bytes({x, y, 128, 255});
            EXPECT_EQ(got, want) << x << ", " << y;
        }
    }
}

TEST(ComposeSharePicture, OpaquePictureKeepsEveryColour) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> rgba(64 * 48 * 4), opaque;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = i % 4 == 3 ? static_cast<std::uint8_t>(128 + random() % 128)
                             : static_cast<std::uint8_t>(random());
        opaque.push_back(i % 4 == 3 ? 255 : rgba[i]);
    }
    const Texture picture(64, 48, rgba);
    EXPECT_EQ(ComposeSharePicture(picture, kDay).rgbx, opaque);
    EXPECT_EQ(ComposeSharePicture(picture, kNight).rgbx, opaque);
}

// A puzzle's picture in a scratch assets folder, recording services over a scratch cache folder, and a
// fresh saved game in day style.
class SharePuzzle : public ::testing::Test {
protected:
    static constexpr int kPuzzle = 7;
    static constexpr int kSize = 32;

    void SetUp() override {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "share-test-device");
        std::filesystem::create_directories(cache);
        services.emplace(RecordingServices::Install(cache));
        services->share.answer = "told";
        rgba.clear();
        // A smooth picture, transparent in its left half, with a half-transparent column at the edge.
        for (int row = 0; row < kSize; ++row) {
            for (int x = 0; x < kSize; ++x) {
                const std::uint8_t alpha = x < kSize / 2 - 1    ? 0
                                           : x == kSize / 2 - 1 ? 127
                                           : x == kSize / 2     ? 128
                                                                : 255;
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(8 * row),
                                         static_cast<std::uint8_t>(200), alpha});
            }
        }
        std::filesystem::create_directories(assets / "Textures");
        testing::WriteFile(assets / "Textures" / (std::to_string(kPuzzle) + ".png"),
                           testing::EncodePng(kSize, kSize, rgba));
        Resources::Shared().SetRoot(assets);
    }
    void TearDown() override { Singletons::ResetAll(); }

    ShareOutcome Share(int puzzle = kPuzzle) { return SharePuzzlePicture(puzzle, kDay, kNight, errors); }
    RgbxImage Expected(const Color& background) {
        return ComposeSharePicture(Texture(kSize, kSize, rgba), background);
    }
    std::filesystem::path File() const { return cache / "sharedimg.jpg"; }

    testing::ScratchFolder scratch;  // one per test: the assets and the cache folder go inside
    std::filesystem::path assets = scratch.Path() / "assets";
    std::filesystem::path cache = scratch.Path() / "cache";
    std::vector<std::uint8_t> rgba;
    std::optional<RecordingServices> services;
    std::ostringstream errors;
};

TEST_F(SharePuzzle, HandsOverARequestWithTheOneFileAndNothingElse) {
    const ShareOutcome outcome = Share();
    EXPECT_TRUE(outcome.shared);
    EXPECT_EQ(outcome.savedPath, "told");  // what the sheet answered
    ASSERT_EQ(services->share.shares.size(), 1u);
    const ShareRequest& request = services->share.shares[0].request;
    ASSERT_EQ(request.Files().size(), 1u);
    EXPECT_EQ(request.Files()[0].path, File().string());
    EXPECT_EQ(request.Files()[0].mimeType, std::nullopt);
    EXPECT_EQ(request.subject, std::nullopt);
    EXPECT_EQ(request.text, std::nullopt);
    EXPECT_EQ(request.title, std::nullopt);
    EXPECT_EQ(request.targetApp, std::nullopt);
    EXPECT_TRUE(errors.str().empty()) << errors.str();
}

TEST_F(SharePuzzle, TheFileIsTheComposedPictureAtQuality100) {
    ASSERT_TRUE(Share().shared);
    ASSERT_TRUE(services->share.shares[0].contents[0]);
    const RgbxImage decoded = Decode(*services->share.shares[0].contents[0]);
    EXPECT_EQ(decoded.width, kSize);
    EXPECT_EQ(decoded.height, kSize);
    EXPECT_LE(LargestDifference(decoded, Expected(kDay)), 3);
    // Not merely close to anything: the picture's own pixels and the background are far apart.
    EXPECT_GT(LargestDifference(decoded, Expected(kNight)), 100);
}

TEST_F(SharePuzzle, SwitchingTheStyleChangesOnlyTheBackgroundAndReplacesTheFile) {
    ASSERT_TRUE(Share().shared);
    SavedGame::Shared().SetStyle();
    ASSERT_TRUE(Share().shared);
    ASSERT_EQ(services->share.shares.size(), 2u);
    const auto& first = services->share.shares[0];
    const auto& second = services->share.shares[1];
    EXPECT_EQ(first.request.Files()[0].path, second.request.Files()[0].path);
    ASSERT_TRUE(first.contents[0] && second.contents[0]);
    // At its hand-over the file already holds the second picture.
    const RgbxImage day = Decode(*first.contents[0]);
    const RgbxImage night = Decode(*second.contents[0]);
    EXPECT_LE(LargestDifference(day, Expected(kDay)), 3);
    EXPECT_LE(LargestDifference(night, Expected(kNight)), 3);
    // The picture's half (block-aligned, so the background does not bleed into it) is the same in both;
    // the other half is each style's background.
    for (std::size_t i = 0; i < day.rgbx.size(); ++i) {
        const std::size_t x = i / 4 % kSize;
        if (x >= kSize / 2) {
            ASSERT_EQ(day.rgbx[i], night.rgbx[i]) << "at " << x;
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 1);
}

TEST_F(SharePuzzle, AFailureSharesNothingAndSaysSoOnce) {
    struct Case {
        const char* what;
        // Given the recording services and the cache folder.
        std::function<void(RecordingServices&, const std::filesystem::path&)> arrange;
        int puzzle = kPuzzle;
        const char* named = nullptr;  // the file the line names, when one could not be written
    };
    const Case cases[] = {
        {"no cache folder", [](RecordingServices& s, const auto&) { s.cache.folder.reset(); }},
        {"the cache folder is a file",
         [](RecordingServices& s, const auto& folder) {
             testing::WriteFile(folder / "file", std::string("x"));
             s.cache.folder = folder / "file";
         },
         kPuzzle, "/cache/file/sharedimg.jpg'"},
        {"a folder in the file's place",
         [](RecordingServices&, const auto& folder) {
             std::filesystem::create_directory(folder / "sharedimg.jpg");
         },
         kPuzzle, "/cache/sharedimg.jpg'"},
        {"no picture", [](RecordingServices&, const auto&) {}, 3},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        errors.str("");
        c.arrange(*services, cache);
        const ShareOutcome outcome = Share(c.puzzle);
        EXPECT_FALSE(outcome.shared) << c.what;
        EXPECT_EQ(outcome.savedPath, std::nullopt) << c.what;
        EXPECT_TRUE(services->share.shares.empty()) << c.what;
        const std::string told = errors.str();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ": " << told;
        if (c.named) {
            EXPECT_NE(told.find(c.named), std::string::npos) << c.what << ": " << told;
        }
        std::filesystem::remove_all(File());
    }
}

}  // namespace
}  // namespace ts
