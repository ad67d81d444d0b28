// Opening a puzzle in the shipped game: the picture's decode is not waited for while the puzzle opens,
// and every frame that draws a piece of the body has the picture in the pieces' material; the hint's
// silhouette and the completion effect's picture come from the same decode.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "flow/EffectController.h"
#include "flow/HintController.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Image.h"
#include "puzzle/PuzzleController.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 1.0f / 60;

TEST(OpeningPicture, NoFrameDrawsAPieceWithoutThePictureAndTheOpeningDoesNotWaitForIt) {
    for (const bool decodeHeld : {false, true}) {
        SCOPED_TRACE(decodeHeld ? "a decode no worker may start" : "decoded on a worker");
        MainScene game;
        SavedGame::Shared().SetTutorial();
        ASSERT_TRUE(game.LoadMain(1080, 1920, 0));
        Scene& scene = *game.scene;
        scene.RunFrame(kStep);
        auto* controller = scene.FindComponent<PuzzleController>();
        ASSERT_TRUE(controller && controller->ObjectsMaterial);
        EXPECT_TRUE(controller->PictureWithFirstPiece) << "the game's scene lets it come with the first piece";
        const Material& material = *controller->ObjectsMaterial;

        // Held, the decode can only be made by a load that waits for it: the opening must not be one.
        Resources& resources = Resources::Shared();
        std::unique_ptr<SpriteRequest> held;
        if (decodeHeld) {
            resources.HoldAsyncLoads();
            held = resources.LoadSpriteAsync(PuzzleController::PicturePath(59));
        }
        const int decodesBefore = resources.Stats().pictureDecodes;
        ASSERT_TRUE(OpenPuzzle(scene, 59));
        bool opened = false;   // the body has been made
        int framesBefore = 0;  // frames with the body made and none of its pieces drawn
        for (int frame = 0; frame < 600 && !ShowsPuzzleBody(scene); ++frame) {
            scene.RunFrame(kStep);
            if (!controller->Body()) continue;
            if (!opened && decodeHeld) {
                EXPECT_TRUE(resources.Decoding(PuzzleController::PicturePath(59))) << "the opening waited";
            }
            opened = true;
            if (!ShowsPuzzleBody(scene)) ++framesBefore;
        }
        ASSERT_TRUE(ShowsPuzzleBody(scene));
        EXPECT_GE(framesBefore, 1);
        const auto picture = material.MainTexture();
        ASSERT_NE(picture, nullptr) << "the frame that draws the first piece has the picture";
        EXPECT_EQ(picture, resources.LoadDrawableTexture(PuzzleController::PicturePath(59)));
        EXPECT_EQ(resources.Stats().pictureDecodes - decodesBefore, 1)
            << "one decode for the body, the hint and the effect";
        for (int frame = 0; frame < 120; ++frame) {
            scene.RunFrame(kStep);
            ASSERT_EQ(material.MainTexture(), picture);
        }

        // The hint's silhouette and the effect's picture, of the same picture.
        const auto* hint = scene.FindComponent<HintController>();
        const auto* effect = scene.FindComponent<EffectController>();
        ASSERT_TRUE(hint && hint->HintImage && effect && effect->CompleteEffectImage);
        const auto& silhouette = hint->HintImage->sprite;
        ASSERT_TRUE(silhouette && silhouette->texture);
        EXPECT_EQ(silhouette->texture->Width(), picture->Width());
        EXPECT_EQ(silhouette->texture->Height(), picture->Height());
        ASSERT_TRUE(effect->CompleteEffectImage->sprite);
        EXPECT_EQ(effect->CompleteEffectImage->sprite->texture, picture);
        if (decodeHeld) resources.ReleaseAsyncLoads();
    }
}

}  // namespace
}  // namespace ts::scenetest
