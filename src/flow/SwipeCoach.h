#pragma once
// Teaches the gesture on a prompt of the puzzle screen (the swipe prompt, the help prompt): which words
// it shows, which way its hand sweeps, and how it answers a swipe the wrong way.
//
// While the tutorial is still to be played the prompt shows TutorialKey and its hand sweeps the way
// that solves (the body's side decides it); afterwards it shows Key and the hand sweeps both ways,
// unless SideInPlay: then (the help prompt, shown after Help) it names the side too, KeyRight or
// KeyLeft, and the hand sweeps that way. A tutorial swipe the wrong way makes the body bounce back
// (the body does that); here the hand starts its sweep again from the right end and the nudge sounds.
//
// The prompt's words and hand come once none of its Covers (the launch panel, the curtain) is fading
// any more, the words fading in over AppearTime, so that they never show through a cover that is still
// leaving. The flow still shows and hides the prompt as before; this only decides how it looks.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ts {

class Animator;
class FadeAnimation;
class PuzzleController;
class PuzzleObject;
class SceneObject;
class Text;

class SwipeCoach : public Component {
public:
    // Designer settings; read, never written.
    Ref<PuzzleController> Controller;
    Ref<Text> Label;     // the prompt's words; none: no words
    Ref<Animator> Hand;  // the sweeping hand; none: no hand
    std::string TutorialKey;
    std::string Key;
    std::string KeyRight;  // with SideInPlay: the words for a swipe to the right ...
    std::string KeyLeft;   // ... and to the left
    bool SideInPlay = false;
    bool HandInTutorial = true;  // false: the hand stays hidden in the tutorial
    std::string AnimBoth = "Swipe";
    std::string AnimRight = "SwipeRight";
    std::string AnimLeft = "SwipeLeft";
    std::vector<Ref<FadeAnimation>> Covers;
    float AppearTime = 0;

    // The key of the words shown now, and the hand's sweep (empty while hidden).
    const std::string& ShownKey() const { return shownKey; }
    const std::string& ShownSweep() const { return shownSweep; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "SwipeCoach"; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh(const PuzzleObject* body, bool restartSweep);

    bool tutorial = false;  // read once each time the prompt shows
    int side = 0;           // +1 right, -1 left, 0 unknown
    int seenBounces = 0;
    bool appeared = false;
    float timer = 0;  // seconds since the words began to come
    std::string shownKey;
    std::string shownSweep;
};

}  // namespace ts
