// The shipped scene at the largest text size (1.5), in English and in Russian (the longer words), on
// Mesa's software rasteriser: the menu, a puzzle and its solved screen. Every shown label's block stays
// inside its rectangle (or, for a label that overflows it by design, inside its block at the designed
// size), never shrinks, and grows where it has room. Frames are written under the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GamePictureFixture.h"
#include "MainSceneKit.h"
#include "app/GameHooks.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceLocale.h"
#include "platform/render/CapturedFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"
#include "support/OffscreenGl.h"

namespace ts::scenetest {
namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Label {
    std::string path;
    Vec2 laidOut;      // the block, own units
    Vec2 room;         // the rectangle, own units
    int pixels = 0;    // the size laid out
    int designed = 0;  // fontSize in pixels on this screen
};

void CollectLabels(SceneObject& object, std::vector<Label>& out) {
    if (!object.ActiveInHierarchy()) return;
    if (TextGraphic* t = object.GetComponent<TextGraphic>();
        t && t->IsActiveAndEnabled() && !t->text.empty() && t->OnCanvas() && t->DrawnColor().a > 0) {
        if (RectTransform* r = object.GetComponent<RectTransform>()) {
            const UiRect screen = r->ScreenRect();
            const UiRect own = r->Rect();
            const float ppu = own.width > 0 ? screen.width / own.width : 1;
            out.push_back({object.Path(), t->LaidOutSize(), own.Size(), t->LaidOutPixelSize(),
                           static_cast<int>(std::lround(static_cast<float>(t->fontSize) * ppu))});
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectLabels(object.Child(i), out);
}

class TextSizePicture : public GamePictureFixture {
protected:
    void SetUp() override { OpenWindow(kWidth, kHeight); }
    void TearDown() override {
        TextGraphic::SetTextScale(1);
        GamePictureFixture::TearDown();
    }
    void Start(SystemLanguage language, float scale) {
        game_.reset();
        game_ = std::make_unique<MainScene>();
        DeviceLocale::Shared().SetLanguage(language);
        SavedGame::Shared().SetTutorial();
        TextGraphic::SetTextScale(scale);
        ASSERT_TRUE(game_->LoadMain(kWidth, kHeight, 0));
        Run(2.0f);  // the launch panel gone
    }
    std::vector<Label> Labels() {
        std::vector<Label> labels;
        CollectLabels(*GetScene().Find("Canvas"), labels);
        return labels;
    }
    // The menu, a puzzle and its solved screen, each drawn and its labels returned.
    std::vector<std::pair<std::string, std::vector<Label>>> Screens(const std::string& name) {
        std::vector<std::pair<std::string, std::vector<Label>>> screens;
        Draw("text-size-" + name + "-menu.png");
        screens.emplace_back("menu", Labels());
        EXPECT_TRUE(OpenPuzzle(GetScene(), 1));
        auto* controller = GetScene().FindComponent<PuzzleController>();
        Run(1.05f + controller->TimeCreate + 0.1f);
        Draw("text-size-" + name + "-puzzle.png");
        screens.emplace_back("puzzle", Labels());
        auto* body = GetScene().FindComponent<PuzzleObject>();
        body->GetTransform().SetEulerAngles({0, 5, 0});
        body->TouchMove({0, 0}, false);
        controller->TouchMove({5, 0});
        EXPECT_TRUE(controller->Solved());
        Run(controller->TimeCompleteRotate + 2.5f);
        Draw("text-size-" + name + "-solved.png");
        screens.emplace_back("solved", Labels());
        return screens;
    }

};

TEST_F(TextSizePicture, AtOneAndAHalfEveryLabelGrowsWithinItsRectangleInBothLanguages) {
    struct Language {
        const char* name;
        SystemLanguage language;
    };
    for (const Language language :
         {Language{"en", SystemLanguage::English}, Language{"ru", SystemLanguage::Russian}}) {
        SCOPED_TRACE(language.name);
        // The designed blocks first, at the usual size.
        Start(language.language, 1);
        if (IsSkipped()) return;
        const auto designed = Screens(std::string(language.name) + "-1.0");
        Start(language.language, 1.5f);
        const auto large = Screens(std::string(language.name) + "-1.5");
        ASSERT_EQ(designed.size(), large.size());
        for (std::size_t s = 0; s < large.size(); ++s) {
            SCOPED_TRACE(large[s].first);
            int grown = 0, checked = 0;
            std::string seen;
            for (const Label& label : large[s].second) {
                seen += " " + label.path + " " + std::to_string(label.pixels) + "px in " +
                        std::to_string(int(label.room.x)) + "x" + std::to_string(int(label.room.y)) + ",";
                const auto before = std::find_if(designed[s].second.begin(), designed[s].second.end(),
                                                 [&](const Label& l) { return l.path == label.path; });
                if (before == designed[s].second.end()) continue;  // a label that shows in one run only
                ++checked;
                const Vec2 room = glm::max(label.room, before->laidOut) + Vec2(1, 1);
                EXPECT_LE(label.laidOut.x, room.x) << label.path << " is wider than its rectangle";
                EXPECT_LE(label.laidOut.y, room.y) << label.path << " is taller than its rectangle";
                EXPECT_GE(label.pixels, before->pixels) << label.path << " never shrinks";
                EXPECT_LE(label.pixels, static_cast<int>(before->designed * 1.5f) + 1) << label.path;
                if (label.pixels >= before->pixels * 1.2f) ++grown;
            }
            EXPECT_GT(checked, 0) << "the screen's labels were found";
            EXPECT_GT(grown, 0) << "the labels are larger at 1.5 where they have room:" << seen;
        }
    }
}

}  // namespace
}  // namespace ts::scenetest
