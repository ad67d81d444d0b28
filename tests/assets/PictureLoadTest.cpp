// Pictures by path: PNG to RGBA with rows from the bottom, one decode per file while the texture is
// held, sprites over the whole picture, and nullptr for anything that is not a picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestFiles.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"

namespace ts {
namespace {

using testing::EncodePng;
using testing::WriteFile;

// Each test gets its own folder and its own cache, so the decode counts below start from zero.
struct PictureFixture : ::testing::Test {
    testing::ScratchFolder folder;
    Resources resources;

    PictureFixture() { resources.SetRoot(folder.Path()); }
    // 2 × 2: top row red, green; bottom row blue, and white at alpha 166.
    void WriteCorners(const std::string& path) {
        // Four bytes per pixel, top row first, as a PNG stores them. Every corner differs, so a
        // flipped or mirrored result shows.
        WriteFile(folder.Path() / path,
                  EncodePng(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 166}));
    }
};

using PictureLoad = PictureFixture;

TEST_F(PictureLoad, DecodesToRgbaWithRowZeroAtTheBottom) {
    WriteCorners("Textures/7.png");
    const auto texture = resources.LoadTexture("Textures/7");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->name, "Textures/7");
    // The file's top row lands at y = Height() - 1, here 1.
    EXPECT_EQ(texture->GetPixel(0, 1), (Color{1, 0, 0, 1}));  // top-left of the file
    EXPECT_EQ(texture->GetPixel(1, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(texture->GetPixel(0, 0), (Color{0, 0, 1, 1}));
    // Compared exactly, so the byte must be divided by 255 in float: about 0.651.
    EXPECT_EQ(texture->GetPixel(1, 0).a, 166 / 255.0f);
}

TEST_F(PictureLoad, PicturesWithoutAlphaComeOutOpaque) {
    // The last argument is the number of channels per pixel, 1 for grey and 3 for RGB.
    WriteFile(folder.Path() / "UI/grey.png", EncodePng(1, 1, {100}, 1));
    WriteFile(folder.Path() / "UI/rgb.png", EncodePng(1, 1, {10, 20, 30}, 3));
    const auto grey = resources.LoadTexture("UI/grey");
    const auto rgb = resources.LoadTexture("UI/rgb");
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(rgb, nullptr);
    // The one grey value fills red, green and blue, and the missing alpha becomes 1.
    EXPECT_EQ(grey->GetPixel(0, 0), (Color{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1}));
    EXPECT_EQ(rgb->GetPixel(0, 0), (Color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1}));
}

TEST_F(PictureLoad, TextureAndSpriteOfOneFileShareOneDecode) {
    WriteCorners("Textures/7.png");
    const auto texture = resources.LoadTexture("Textures/7");
    EXPECT_EQ(resources.LoadTexture("Textures/7"), texture);
    EXPECT_EQ(resources.LoadTexture("Textures/7.png"), texture);
    const auto sprite = resources.LoadSprite("Textures/7");
    ASSERT_NE(sprite, nullptr);
    // The sprite's texture is drawable only: a texture of its own, made from the readable one's pixels.
    EXPECT_NE(sprite->texture, texture);
    // Drawable textures are cached too, so the sprite and a direct request get the same one.
    EXPECT_EQ(sprite->texture, resources.LoadDrawableTexture("Textures/7"));
    EXPECT_TRUE(std::ranges::equal(sprite->texture->Pixels(), texture->Pixels()));
    EXPECT_EQ(sprite->width, 2);
    EXPECT_EQ(sprite->height, 2);
    EXPECT_EQ(resources.LoadSprite("Textures/7"), sprite);
    // The readable texture is held throughout, so the drawable copy is made from its pixels and
    // the file is decoded once for all these requests.
    EXPECT_EQ(resources.Stats().pictureDecodes, 1);
}

TEST_F(PictureLoad, APictureNobodyHoldsIsDecodedAgain) {
    WriteCorners("Textures/7.png");
    // Only a raw pointer is kept, so the texture is freed at the end of this statement. The
    // pointer serves for the null check and must not be dereferenced.
    const Texture* first = resources.LoadTexture("Textures/7").get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(resources.LoadTexture("Textures/7"), nullptr);
    EXPECT_EQ(resources.Stats().pictureDecodes, 2);
    // A sprite holds its texture: the texture stays cached while the sprite lives.
    const auto sprite = resources.LoadSprite("Textures/7");
    EXPECT_EQ(resources.LoadDrawableTexture("Textures/7"), sprite->texture);
    // Loading the sprite caused the third decode; the drawable request above added none.
    EXPECT_EQ(resources.Stats().pictureDecodes, 3);
}

TEST_F(PictureLoad, AnythingButADecodablePictureGivesNull) {
    // The first eight bytes are a valid PNG signature, so this file is only found out by what
    // follows them.
    WriteFile(folder.Path() / "Textures/noise.png", std::string("\x89PNG\r\n\x1a\n this is not a picture"));
    WriteFile(folder.Path() / "Textures/empty.png", std::string());
    // A folder whose name ends in .png exists on disk but cannot be read as a picture.
    std::filesystem::create_directories(folder.Path() / "Textures/folder.png");
    // A real picture's header claiming 100000 × 100000 pixels: refused before any allocation.
    std::vector<std::uint8_t> huge = EncodePng(2, 2, std::vector<std::uint8_t>(16, 255));
    // The width starts at byte 16, after the 8-byte signature, the 4-byte chunk length and the
    // 4-byte chunk type. The height follows at 20.
    for (const int offset : {16, 20}) {  // IHDR width and height, big-endian
        // The four bytes make 0x000186A0, which is 65536 + 34464 = 100000. At four bytes per pixel
        // such a picture would need 40,000,000,000 bytes.
        huge[offset] = 0;
        huge[offset + 1] = 0x01;
        huge[offset + 2] = 0x86;
        huge[offset + 3] = 0xA0;
    }
    WriteFile(folder.Path() / "Textures/huge.png", huge);
    for (const char* path :
         {"Textures/missing", "Textures/noise", "Textures/empty", "Textures/folder", "Textures/huge"}) {
        EXPECT_EQ(resources.LoadTexture(path), nullptr) << path;
        EXPECT_EQ(resources.LoadSprite(path), nullptr) << path;
    }
}

TEST_F(PictureLoad, PathsLeavingTheAssetsFolderGiveNullEvenWhenTheFileExists) {
    // The folder's parent holds a real picture and text beside the assets root.
    const std::filesystem::path root = folder.Path() / "assets";
    // Replaces the root set by the fixture, so the scratch folder itself now lies outside the
    // assets.
    resources.SetRoot(root);
    WriteFile(folder.Path() / "outside.png", EncodePng(1, 1, {1, 2, 3, 4}));
    WriteFile(folder.Path() / "outside.txt", std::string("secret"));
    WriteFile(root / "Textures/inside.png", EncodePng(1, 1, {1, 2, 3, 4}));
    // Shows that this root does load pictures, so the nulls below come from the paths.
    EXPECT_NE(resources.LoadTexture("Textures/inside"), nullptr);
    const std::string absolute = (folder.Path() / "outside").string();
    // Covers a climb at the start, a climb out through a subfolder, absolute paths and a backslash
    // as separator.
    for (const std::string& path : {std::string("../outside"), std::string("Textures/../../outside"),
                                    absolute, std::string("..\\outside"), std::string("/etc/passwd")}) {
        EXPECT_EQ(resources.LoadTexture(path), nullptr) << path;
        EXPECT_EQ(resources.LoadSprite(path), nullptr) << path;
        EXPECT_EQ(resources.LoadTemplate(path), nullptr) << path;
        EXPECT_EQ(resources.LoadText(path), std::nullopt) << path;
        auto request = resources.LoadSpriteAsync(path);
        // A refused path finishes its request at once, so the caller has nothing to wait for.
        EXPECT_TRUE(request->Done()) << path;
        EXPECT_EQ(request->Result(), nullptr) << path;
    }
}

TEST(ResourcesShared, IsOneInstanceWithAFreshCacheAfterReset) {
    testing::ScratchFolder folder;
    WriteFile(folder.Path() / "Textures/1.png", EncodePng(1, 1, {1, 2, 3, 4}));
    Resources& shared = Resources::Shared();
    EXPECT_EQ(&Resources::Shared(), &shared);
    EXPECT_EQ(shared.Root(), std::filesystem::path(TURNSHARD_ASSETS_DIR));
    shared.SetRoot(folder.Path());
    // Held until the end of the test, so the old texture's address cannot be reused and the
    // comparison after the reset is meaningful.
    const auto held = shared.LoadTexture("Textures/1");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(shared.Stats().pictureDecodes, 1);

    // This ends the old instance, so the earlier reference must not be used from here on and a new
    // one is fetched.
    Singletons::ResetAll();
    Resources& fresh = Resources::Shared();
    EXPECT_EQ(fresh.Stats().pictureDecodes, 0);
    EXPECT_EQ(fresh.Root(), std::filesystem::path(TURNSHARD_ASSETS_DIR));
    fresh.SetRoot(folder.Path());
    EXPECT_NE(fresh.LoadTexture("Textures/1"), held);  // not the old instance's cache
    // Drops the instance that points at the scratch folder, so later tests in this process start
    // from the default root.
    Singletons::ResetAll();
}

}  // namespace
}  // namespace ts
