#pragma once
// Named keyframed animations for designer effects (the tutorial hand's swipe, a pulsing button).
//
// Each state is an AnimatorState component on the same object: a name, whether it loops, and
// curves over time for the local position, local Euler rotation, local scale and colour. A track
// whose curve has no keys leaves that value alone. Colour goes to the first Tintable component
// on the object. The state plays from its start when Play is called (and the default state each
// time the object is enabled, if one is named); a non-looping state holds its last frame.
#include <string>
#include <string_view>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"

namespace ts {

class AnimatorState : public Component {
public:
    std::string stateName;
    bool loop = false;
    AnimationCurve positionX, positionY, positionZ;
    AnimationCurve rotationX, rotationY, rotationZ;  // local Euler degrees
    AnimationCurve scaleX, scaleY, scaleZ;
    AnimationCurve colorR, colorG, colorB, colorA;

    // The time of the last key of any track.
    float Length() const;
    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "AnimatorState"; }
};

class Animator : public Component {
public:
    std::string defaultState;  // played whenever the animator is enabled; empty: none

    // Starts the named state from its beginning; an unknown name stops playback.
    void Play(std::string_view stateName);
    void Stop() { currentRef_.Reset(); }
    bool IsPlaying() const { return static_cast<bool>(currentRef_); }
    std::string_view CurrentState() const;
    float StateTime() const { return time_; }
    // A held animator keeps the frame it shows and its place in the state, and goes on from there
    // when let go; Play still starts a state (held at its first frame while held).
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "Animator"; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(const AnimatorState& state, float t);
    Ref<AnimatorState> currentRef_;
    float time_ = 0;
    bool held_ = false;
};

}  // namespace ts
