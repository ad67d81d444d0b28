// Pictures and models the game makes itself, standing under a path of the assets folder: every kind
// of load gives the mounted object while it is mounted, and the folder's own file again after.
#include <gtest/gtest.h>

#include "platform/assets/ModelTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Texture.h"
#include "support/TestFiles.h"

namespace ts {
namespace {

using testing::EncodePng;
using testing::WriteFile;

// Two folders keep the sources apart: the root that resources reads from, and a second one outside
// it whose file has to be mounted by its full path.
struct Mounts : ::testing::Test {
    testing::ScratchFolder folder;
    testing::ScratchFolder outside;
    Resources resources;

    Mounts() {
        resources.SetRoot(folder.Path());
        // The widths tell the sources apart: this file is 1 pixel wide and the one outside is 2,
        // so Width() shows which of them answered a load.
        WriteFile(folder.Path() / "Textures/1000.png", EncodePng(1, 1, {255, 0, 0, 255}));
        WriteFile(outside.Path() / "thumb.png", EncodePng(2, 1, {0, 255, 0, 255, 0, 255, 0, 255}));
    }
};

TEST_F(Mounts, AMountedPictureAnswersEveryPictureLoadAndKeepsItsPixels) {
    auto made = std::make_shared<Texture>(3, 3, std::vector<std::uint8_t>(3 * 3 * 4, 200));
    made->SetDrawableOnly(true);
    resources.Mount("Textures/1000", nullptr, made);
    // Mount clears the drawable-only flag set just before; the made picture has no file of its own
    // from which its pixels could be decoded again.
    EXPECT_FALSE(made->DrawableOnly()) << "readers (the hint, sharing) need its pixels";
    EXPECT_EQ(resources.LoadTexture("Textures/1000"), made);
    EXPECT_EQ(resources.LoadDrawableTexture("Textures/1000", 64), made);
    EXPECT_EQ(resources.LoadSprite("Textures/1000")->texture, made);
    auto request = resources.LoadSpriteAsync("Textures/1000", 64);
    // No Wait() here, unlike for a mounted file: the texture already exists, so the request must
    // be finished as soon as it is returned.
    ASSERT_TRUE(request->Done());
    EXPECT_EQ(request->Result()->texture, made);
    EXPECT_EQ(resources.LoadTemplate("Textures/1000"), nullptr);

    resources.Unmount("Textures/1000");
    const auto own = resources.LoadTexture("Textures/1000");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Width(), 1);  // the folder's file again
}

TEST_F(Mounts, AMountedFileIsLoadedAsTheFolderFilesAre) {
    resources.MountFile("Textures/1000", outside.Path() / "thumb.png");
    const auto texture = resources.LoadTexture("Textures/1000");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 2);
    auto request = resources.LoadSpriteAsync("Textures/1000", 64);
    request->Wait();
    ASSERT_TRUE(request->Done());
    ASSERT_TRUE(request->Result());
    EXPECT_EQ(request->Result()->texture->Width(), 2);
    // A texture mounted over it goes first; taken away, the file stands again.
    auto made = std::make_shared<Texture>(5, 5);
    resources.Mount("Textures/1000", nullptr, made);
    EXPECT_EQ(resources.LoadTexture("Textures/1000"), made);
    // Two null pointers take away the mounted texture but leave the file mount under it, so the
    // width is 2 and not the 1 of the folder's own file.
    resources.Mount("Textures/1000", nullptr, nullptr);
    EXPECT_EQ(resources.LoadTexture("Textures/1000")->Width(), 2);
}

TEST_F(Mounts, AMountedModelAnswersTemplateLoads) {
    const auto glb = testing::EncodeGlb(testing::BuildModel(testing::TwoPieceBody()));
    const auto model = ModelTemplate::FromGlb(glb, "made");
    ASSERT_TRUE(model);
    resources.Mount("Objects/1000", model, nullptr);
    EXPECT_EQ(resources.LoadTemplate("Objects/1000"), model);
    // A mounted model does not answer picture loads, and the folder holds no picture at this path
    // to fall back on.
    EXPECT_EQ(resources.LoadTexture("Objects/1000"), nullptr);
    resources.Unmount("Objects/1000");
    EXPECT_EQ(resources.LoadTemplate("Objects/1000"), nullptr);
}

}  // namespace
}  // namespace ts
