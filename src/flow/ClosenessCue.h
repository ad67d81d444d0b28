#pragma once
// Tells the player that the picture is near: a soft ring of light behind the body that appears,
// draws in and brightens as the body nears its solution, and beats faster the nearer it is (while the
// body turns, and a moment after: a body left alone lets the window rest); a soft tone at three steps
// on the way in, louder each step; and at the snap a short buzz of the device, the ring standing
// whole through the final roll and bursting outwards as the picture lands. Far from the solution
// (beyond FarDistance) it is silent and unseen, and it never says which way to turn: only nearer or
// further.
//
// It watches the puzzle controller's body and changes nothing of the play: no state, no timing. The
// ring is drawn in the style's colour, read once per body (the style is only ever switched on the
// menu). Without a sprite of its own, the ring image gets a ring drawn here the first time it shows.
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
class PuzzleController;
class PuzzleObject;
class Texture;

class ClosenessCue : public Component {
public:
    // Designer settings; read, never written.
    Ref<PuzzleController> Controller;
    Ref<Image> Ring;         // the ring behind the body, centred on it; shown only while it can be seen
    float FarDistance = 25;  // degrees from the solution at which the cue begins
    float NearDistance = 3;  // where it is whole: the snap
    float ScaleFar = 1.25f;  // the ring's scale as it appears ...
    float ScaleNear = 1.0f;  // ... and when the body is about to snap
    Color DayColor{0.2f, 0.3f, 0.62f, 0.55f};  // alpha: the ring's strongest opacity
    Color NightColor{1, 0.86f, 0.5f, 0.6f};
    float BurstSeconds = 0.9f;     // the ring's burst once the final roll is over
    float BurstScale = 1.7f;       // how far it spreads
    int VibrateMilliseconds = 35;  // the snap's buzz; 0: none

    // 0 at FarDistance or further, 1 at NearDistance or nearer, smoothly in between.
    float Closeness(float distance) const;
    // The cue as it shows now, 0 to 1 (it follows the closeness in a few frames).
    float Shown() const { return shown; }
    // The steps of the tone reached so far on the way in (0 to 3).
    int ToneStep() const { return toneStep; }

    // A soft ring on transparent black, `side` pixels square: a band of light near the rim over a
    // faint glow inside.
    static std::shared_ptr<Texture> RingTexture(int side);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "ClosenessCue"; }

protected:
    void Awake() override;
    void Update() override;
    // Switched off (the player's settings may turn the cue off): the ring goes, and the cue starts
    // afresh with the next body it sees once on again.
    void OnDisable() override;

private:
    void Sound(float closeness);
    void Draw(float alpha, float scale);

    Ref<PuzzleObject> watched;  // the body the cue follows; a new one starts the cue afresh
    Color colour{1, 1, 1, 1};   // the style's ring colour for that body
    float shown = 0;
    float beat = 0;  // the ring's beat, radians
    float lastDistance = -1;
    float sinceTurn = 0;  // seconds since the body last turned
    int toneStep = 0;
    bool wasSolved = false;
    float burst = 0;  // seconds into the burst after a solution; below 0 during the roll
};

}  // namespace ts
