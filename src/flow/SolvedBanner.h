#pragma once
// The word of a solve: once the body has rolled upright, "Solved!" pops in above the picture with the
// picture's name and the player's progress under it ("Pizza · 12 of 60"), stays a few seconds and
// fades away, leaving the screen to the picture and to whatever comes after the celebration (the
// rating card waits until then).
//
// It watches the puzzle controller and changes nothing of the play. The picture's name is the
// localised text of "Picture" followed by the puzzle number; the count of puzzles is the menu's.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ts {

class MainScrollView;
class PuzzleController;
class PuzzleObject;
class SceneObject;
class Text;

class SolvedBanner : public Component {
public:
    // Designer settings; read, never written.
    Ref<PuzzleController> Controller;
    Ref<MainScrollView> Menu;  // the count of puzzles; none: the progress is left out
    Ref<SceneObject> Banner;   // what shows and hides
    Ref<Text> Title;           // "Solved!"
    Ref<Text> Caption;         // the name and the progress
    float ShowSeconds = 3.2f;  // from its coming to the start of its fading
    float PopSeconds = 0.35f;  // its pop as it comes
    float FadeSeconds = 0.4f;

    // The caption for puzzle `num` with `solved` of `total` puzzles solved (total 0: no progress).
    static std::string CaptionText(int num, int solved, int total);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "SolvedBanner"; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Show();
    void Place(float alpha, float scale);

    Ref<PuzzleObject> watched;
    float timer = -1;  // seconds since the solution; below 0: not solved
    bool shown = false;
};

}  // namespace ts
