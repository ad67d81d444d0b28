#pragma once
// The tutorial's pointing hand: plays the animator state named AnimName from its start each time the
// component or its object is switched on, and rests (holds its frame) while a finger is down, so that
// it does not sweep on under a finger already swiping. Without an animator on its object it does
// nothing.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ts {

class Animator;

class TutorialHand : public Component {
public:
    // Designer setting; read, never written.
    std::string AnimName;
    // Where the player asks for less motion the hand comes to rest once its state reaches StillAt
    // seconds, and points from there without sweeping.
    bool Still = false;
    float StillAt = 0.45f;

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "TutorialHand"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Ref<Animator> animator;  // the animator on this object, or none
};

}  // namespace ts
