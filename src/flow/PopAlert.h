#pragma once
// A short message that comes and goes like a toast: its text and background follow a designer curve
// of visibility over time, 0 invisible and 1 as designed (the colours the scene gives them, alpha
// included, captured when the alert starts). Invisible from its start until the first showing; after
// a showing it keeps the colours of the curve's last frame.
#include <string>
#include <string_view>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
class Text;

class PopAlert : public Component {
public:
    // Designer settings; read, never written.
    Ref<Text> TextView;
    AnimationCurve animationCurve;  // visibility over seconds; its length is the time of its last key

    // Sets the message at once and starts the curve from time 0; the colours follow from the next
    // frame. A showing that runs restarts with the new text.
    void ShowPop(const std::string& text);
    // The same message played through the whole curve in `seconds` instead of its own length: a
    // notice that means something only for a short while (the back key's quit window) is gone when
    // its meaning is. `seconds` of 0 or less shows nothing.
    void ShowPopFor(const std::string& text, float seconds);
    // Ends a showing at once, with the colours of the curve's last frame.
    void Hide();
    bool Showing() const { return timerAnimation < timeAnimation; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "PopAlert"; }

protected:
    void Start() override;
    void Update() override;

private:
    Ref<Image> backView;  // the background: the image on this object
    Color textViewColor{1, 1, 1, 1};
    Color backViewColor{1, 1, 1, 1};
    float timeAnimation = 0;   // seconds
    float timerAnimation = 0;  // equal to timeAnimation while idle
    float timeScale = 1;       // curve seconds per frame second for the showing that runs
};

}  // namespace ts
