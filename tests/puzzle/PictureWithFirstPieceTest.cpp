// The picture that arrives with the first piece (PuzzleController::PictureWithFirstPiece): the opening
// does not wait for its decode, and no frame draws a piece of the body without it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PuzzleTestKit.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture.h"

namespace ts::puzzletest {
namespace {

class PictureWithFirstPiece : public PuzzleFixture {
protected:
    PictureWithFirstPiece() {
        controller.PictureWithFirstPiece = true;
        controller.TimeCreate = 0.25f;
    }

    // Pieces that the drawing shows after this frame: their renderers are awake.
    int DrawnPieces() {
        int drawn = 0;
        for (const auto& item : Body()->Items())
            if (item->Object().Child(0).GetComponent<MeshRenderer>()->IsActiveAndEnabled()) ++drawn;
        return drawn;
    }

    // Runs frames until every piece is drawn; after each, a frame that draws a piece must have
    // `picture` in the material. The number of frames before the first drawn piece.
    int RunCheckingEveryDrawnFrame(const std::shared_ptr<Texture>& picture) {
        int before = -1;
        const int pieces = static_cast<int>(Body()->Items().size());
        for (int frame = 0; frame < 60; ++frame) {
            backend.RunFrame(1.0f / 60);
            const int drawn = DrawnPieces();
            if (drawn > 0 && before < 0) before = frame;
            if (drawn > 0) {
                EXPECT_EQ(material->MainTexture(), picture) << "frame " << frame << ", " << drawn << " pieces drawn";
            }
            if (drawn == pieces) break;
        }
        EXPECT_EQ(DrawnPieces(), pieces) << "every piece pops in";
        return before;
    }

    // Opens puzzle `num` (its model and a width x height picture written first) while a decode of its
    // picture that no worker may start is held, as a start holds its tiles' decodes; the held request.
    std::unique_ptr<SpriteRequest> OpenWhileItsDecodeIsHeld(int num, int width, int height) {
        WriteModel(num, pieces);
        WritePicture(num, width, height);
        Resources& resources = Resources::Shared();
        resources.HoldAsyncLoads();
        auto held = resources.LoadSpriteAsync("Textures/" + std::to_string(num));
        controller.CreatePuzzleObject(num);
        return held;
    }

    static constexpr int kPieces = 6;
    const std::vector<TestPiece> pieces = RowOfPieces({-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f});
};

TEST_F(PictureWithFirstPiece, APictureDecodedBeforeThePiecesComesInAnUpdateAndEveryDrawnPieceHasIt) {
    PuzzleObject& body = Create(3, pieces);
    ASSERT_EQ(body.Items().size(), static_cast<std::size_t>(kPieces));
    // However soon the worker finishes, the first piece comes in a later frame than the creation.
    EXPECT_EQ(DrawnPieces(), 0);
    const auto picture = Resources::Shared().LoadDrawableTexture("Textures/3");  // waits for the decode
    ASSERT_NE(picture, nullptr);
    backend.RunFrame(1.0f / 60);
    EXPECT_EQ(material->MainTexture(), picture) << "taken in the first Update after the decode";
    EXPECT_GE(RunCheckingEveryDrawnFrame(picture), 0);
    EXPECT_TRUE(picture->DrawableOnly());
    EXPECT_EQ(body.Items()[0]->Object().Child(0).GetComponent<MeshRenderer>()->material, material);
}

TEST_F(PictureWithFirstPiece, ADecodeStillWaitingWhenThePiecesComeIsWaitedForInTheFrameThatDrawsTheFirst) {
    // The opening joins the held decode, so only the controller's own wait can make it.
    const auto held = OpenWhileItsDecodeIsHeld(4, 5, 3);
    Resources& resources = Resources::Shared();
    ASSERT_NE(Body(), nullptr);
    EXPECT_TRUE(resources.Decoding("Textures/4")) << "the opening has not waited for it";
    EXPECT_EQ(material->MainTexture(), nullptr);

    int framesWithout = 0;
    for (int frame = 0; frame < 60 && DrawnPieces() == 0; ++frame) {
        backend.RunFrame(1.0f / 60);
        if (DrawnPieces() == 0) {
            EXPECT_EQ(material->MainTexture(), nullptr) << "nothing decodes it while no piece is drawn";
            ++framesWithout;
        }
    }
    ASSERT_GT(DrawnPieces(), 0);
    EXPECT_GE(framesWithout, 1) << "the pieces pop in after the opening's frame";
    const auto picture = material->MainTexture();
    ASSERT_NE(picture, nullptr) << "the frame that draws the first piece has the picture";
    EXPECT_EQ(picture->Width(), 5);
    EXPECT_EQ(picture->Height(), 3);
    EXPECT_FALSE(resources.Decoding("Textures/4"));
    ASSERT_TRUE(held->Done());
    EXPECT_EQ(held->Result()->texture, picture) << "one decode for both";
    RunCheckingEveryDrawnFrame(picture);
    resources.ReleaseAsyncLoads();
}

TEST_F(PictureWithFirstPiece, AMissingOrUndecodablePictureLeavesTheMaterialWithoutOne) {
    WriteModel(5, pieces);
    WriteModel(6, pieces);
    WriteFile(folder / "Textures" / "6.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    for (const int num : {5, 6}) {
        SCOPED_TRACE("puzzle " + std::to_string(num));
        material->SetTexture("_MainTex", std::make_shared<Texture>(2, 2));  // the last puzzle's
        controller.CreatePuzzleObject(num);
        ASSERT_NE(Body(), nullptr) << "the puzzle is still created";
        EXPECT_EQ(material->MainTexture(), nullptr) << "not the last puzzle's picture meanwhile";
        RunCheckingEveryDrawnFrame(nullptr);
        FinishCreation();
        EXPECT_EQ(material->MainTexture(), nullptr);
        controller.TouchMove({10, 0});
        controller.RemovePuzzleObject();
        backend.RunFrame(1.0f / 60);
    }
}

TEST_F(PictureWithFirstPiece, ANextPuzzleOpenedBeforeThePictureCameTakesOnlyItsOwn) {
    const auto held = OpenWhileItsDecodeIsHeld(7, 3, 3);
    Resources& resources = Resources::Shared();
    controller.RemovePuzzleObject();
    backend.RunFrame(1.0f / 60);
    PuzzleObject& next = Create(8, pieces);
    resources.ReleaseAsyncLoads();
    held->Wait();
    const auto picture = resources.LoadDrawableTexture("Textures/8");
    RunCheckingEveryDrawnFrame(picture);
    EXPECT_EQ(next.Items().size(), static_cast<std::size_t>(kPieces));
    EXPECT_EQ(material->MainTexture()->Width(), 4) << "puzzle 8's picture, 4 x 4";
}

}  // namespace
}  // namespace ts::puzzletest
