/*
 * Plays keyframed states on a scene object. Play finds the state among the object's own components
 * and shows its first frame at once. Update then advances the clock, maps it to a time within the
 * state and passes that to Apply, which samples the curves and writes the transform and tint. The
 * current state is held through a Ref, so playback simply ceases if that component is destroyed.
 */
#include "platform/core/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tintable.h"
#include "platform/core/Time.h"

namespace ts {

float AnimatorState::Length() const {
    float length = 0;
    for (const AnimationCurve* c : {&positionX, &positionY, &positionZ, &rotationX, &rotationY, &rotationZ, &scaleX,
                                    &scaleY, &scaleZ, &colorR, &colorG, &colorB, &colorA})
        length = std::max(length, c->Length());
    return length;
}

void AnimatorState::Describe(Fields& f) {
    f.Field("name", stateName);
    f.Field("loop", loop);
    f.Field("positionX", positionX);
    f.Field("positionY", positionY);
    f.Field("positionZ", positionZ);
    f.Field("rotationX", rotationX);
    f.Field("rotationY", rotationY);
    f.Field("rotationZ", rotationZ);
    f.Field("scaleX", scaleX);
    f.Field("scaleY", scaleY);
    f.Field("scaleZ", scaleZ);
    f.Field("colorR", colorR);
    f.Field("colorG", colorG);
    f.Field("colorB", colorB);
    f.Field("colorA", colorA);
}

void Animator::Describe(Fields& f) { f.Field("defaultState", defaultState); }

std::string_view Animator::CurrentState() const {
    const AnimatorState* s = currentRef_.Get();
    return s ? std::string_view(s->stateName) : std::string_view{};
}

// The old state is dropped before the search, so an unmatched name leaves nothing playing, though
// the object keeps its last pose. Among states sharing a name, the first in component order wins.
void Animator::Play(std::string_view stateName) {
    currentRef_.Reset();
    time_ = 0;
    SceneObject& o = Object();
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* s = dynamic_cast<AnimatorState*>(&o.ComponentAt(i));
        if (s && s->stateName == stateName) {
            currentRef_ = Ref<AnimatorState>(s);
            Apply(*s, 0);
            return;
        }
    }
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    const AnimatorState* state = currentRef_.Get();
    // Returning before the clock moves is what keeps a held animator's place, and it also skips
    // the KeepAwake request.
    if (!state || held_) return;
    time_ += Time().deltaTime;
    GetScene().KeepAwake(0.1f);  // a playing state wants the next frames
    const float length = state->Length();
    float t = time_;
    if (state->loop && length > 0) {
        // Only the sampling time wraps; time_ keeps growing. With length 2 and time_ 5, t is 1. A
        // looping state of length 0 fails the test above and ends after one Apply, which also
        // avoids fmod by zero.
        t = std::fmod(time_, length);
    } else if (t >= length) {
        t = length;
        Apply(*state, t);
        currentRef_.Reset();  // holds its last frame
        return;
    }
    Apply(*state, t);
}

void Animator::Apply(const AnimatorState& s, float t) {
    auto value = [t](const AnimationCurve& c, float keep) { return c.Keys().empty() ? keep : c.Evaluate(t); };
    Transform& tf = GetTransform();
    const Vec3 p = tf.LocalPosition();
    tf.SetLocalPosition({value(s.positionX, p.x), value(s.positionY, p.y), value(s.positionZ, p.z)});
    // Without a rotation track the rotation is never rewritten, since Euler angles read back may
    // differ from those once set: ToEuler gives (90, 20, 0) for (90, 30, 10).
    if (!s.rotationX.Keys().empty() || !s.rotationY.Keys().empty() || !s.rotationZ.Keys().empty()) {
        const Vec3 r = tf.LocalEulerAngles();
        tf.SetLocalEulerAngles({value(s.rotationX, r.x), value(s.rotationY, r.y), value(s.rotationZ, r.z)});
    }
    const Vec3 sc = tf.LocalScale();
    tf.SetLocalScale({value(s.scaleX, sc.x), value(s.scaleY, sc.y), value(s.scaleZ, sc.z)});
    if (s.colorR.Keys().empty() && s.colorG.Keys().empty() && s.colorB.Keys().empty() && s.colorA.Keys().empty())
        return;
    SceneObject& o = Object();
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        if (auto* tint = dynamic_cast<Tintable*>(&o.ComponentAt(i))) {
            const Color c = tint->GetColor();
            tint->SetColor({value(s.colorR, c.r), value(s.colorG, c.g), value(s.colorB, c.b), value(s.colorA, c.a)});
            return;
        }
    }
}

}  // namespace ts
