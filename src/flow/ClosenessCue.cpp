#include "flow/ClosenessCue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "look/SoundController.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/graphics/Texture.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kFollowRate = 10;  // per second: the shown cue closes on the closeness in a few frames
constexpr float kBeatSlow = 0.8f;  // beats a second as the cue appears ...
constexpr float kBeatFast = 2.2f;  // ... and just before the snap
constexpr float kBeatDepth = 0.03f;
constexpr float kBeatAfterTurn = 1.5f;  // seconds the ring goes on beating after the body last turned
// The tone's three steps (closeness), each sounding once on the way in; a step sounds again only
// after the body has gone back below it by kToneRearm.
constexpr std::array<float, 3> kToneSteps{0.35f, 0.65f, 0.9f};
constexpr float kToneRearm = 0.15f;
constexpr float kHidden = 0.004f;  // below this opacity the ring is switched off

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void ClosenessCue::Describe(Fields& fields) {
    fields.Field("Controller", Controller);
    fields.Field("Ring", Ring);
    fields.Field("FarDistance", FarDistance);
    fields.Field("NearDistance", NearDistance);
    fields.Field("ScaleFar", ScaleFar);
    fields.Field("ScaleNear", ScaleNear);
    fields.Field("DayColor", DayColor);
    fields.Field("NightColor", NightColor);
    fields.Field("BurstSeconds", BurstSeconds);
    fields.Field("BurstScale", BurstScale);
    fields.Field("VibrateMilliseconds", VibrateMilliseconds);
}

float ClosenessCue::Closeness(float distance) const {
    if (!(FarDistance > NearDistance)) return distance <= NearDistance ? 1.0f : 0.0f;
    return SmoothStep((FarDistance - distance) / (FarDistance - NearDistance));
}

std::shared_ptr<Texture> ClosenessCue::RingTexture(int side) {
    auto texture = std::make_shared<Texture>(side, side);
    std::span<std::uint8_t> pixels = texture->MutablePixels();
    const float half = static_cast<float>(side) / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);  // 1 at the middle of each edge
            const float off = (r - 0.86f) / 0.06f;
            const float band = std::exp(-off * off);
            const float glow = 0.22f * (1 - SmoothStep((r - 0.55f) / 0.3f));
            const float a = std::clamp(std::max(band, glow) * (r < 1 ? 1.0f : 0.0f), 0.0f, 1.0f);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                       static_cast<std::size_t>(x)) *
                                      4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    }
    texture->Apply();
    return texture;
}

void ClosenessCue::Awake() {
    Draw(0, ScaleFar);
}

void ClosenessCue::OnDisable() {
    Draw(0, ScaleFar);
    watched.Reset();
    shown = 0;
    toneStep = 0;
}

void ClosenessCue::Update() {
    PuzzleController* controller = Controller.Get();
    PuzzleObject* body = controller ? controller->Body() : nullptr;
    const float dt = Time().deltaTime;
    if (body != watched.Get()) {  // a new puzzle, or none: start afresh
        watched = body;
        shown = 0;
        toneStep = 0;
        wasSolved = false;
        burst = 0;
        colour = SavedGame::Shared().GetStyle() == 1 ? NightColor : DayColor;
    }
    if (!body || !body->Object().ActiveInHierarchy()) {
        Draw(0, ScaleFar);
        return;
    }

    const bool solved = controller->Solved();
    if (solved && !wasSolved) {
        // The snap: a buzz at once; the ring stands whole through the roll and bursts as it ends,
        // with the completion effect.
        burst = -controller->TimeCompleteRotate;
        if (VibrateMilliseconds > 0) Services::Haptic().Vibrate(VibrateMilliseconds);
        GetScene().KeepAwake(controller->TimeCompleteRotate + BurstSeconds);
    }
    wasSolved = solved;
    if (solved) {
        burst += dt;
        const float t = std::clamp(burst / std::max(BurstSeconds, 0.01f), 0.0f, 1.0f);
        shown += (1 - shown) * (1 - std::exp(-kFollowRate * dt));
        Draw(shown * (1 - t) * (1 - t), ScaleNear + (BurstScale - ScaleNear) * (1 - (1 - t) * (1 - t)));
        return;
    }

    const float distance = body->DistanceToSolution();
    const float target = Closeness(distance);
    shown += (target - shown) * (1 - std::exp(-kFollowRate * dt));
    if (std::abs(target - shown) < 1e-4f) shown = target;
    Sound(target);
    // The ring beats while the body turns and a little after; a body left alone lets the ring rest,
    // so that a puzzle put down near its solution does not keep the window drawing.
    if (distance != lastDistance) {
        lastDistance = distance;
        sinceTurn = 0;
    } else {
        sinceTurn += dt;
    }
    const bool beating = shown > 0 && sinceTurn < kBeatAfterTurn;
    if (beating || shown != target) GetScene().KeepAwake(0.1f);
    if (beating)
        beat = std::fmod(beat + dt * kTwoPi * (kBeatSlow + (kBeatFast - kBeatSlow) * shown), kTwoPi);
    else
        beat = 0;
    const float scale =
        (ScaleFar + (ScaleNear - ScaleFar) * shown) * (1 + kBeatDepth * shown * std::sin(beat));
    Draw(shown, scale);
}

void ClosenessCue::Sound(float closeness) {
    const int steps = static_cast<int>(kToneSteps.size());
    if (toneStep < steps && closeness >= kToneSteps[static_cast<std::size_t>(toneStep)]) {
        while (toneStep < steps && closeness >= kToneSteps[static_cast<std::size_t>(toneStep)]) ++toneStep;
        SoundController::Shared().Closer(0.4f +
                                         0.6f * static_cast<float>(toneStep) / static_cast<float>(steps));
    }
    while (toneStep > 0 && closeness < kToneSteps[static_cast<std::size_t>(toneStep - 1)] - kToneRearm)
        --toneStep;
}

void ClosenessCue::Draw(float alpha, float scale) {
    Image* ring = Ring.Get();
    if (!ring) return;
    const float a = colour.a * std::clamp(alpha, 0.0f, 1.0f);
    const bool visible = a > kHidden;
    if (ring->Object().ActiveSelf() != visible) ring->Object().SetActive(visible);
    if (!visible) return;
    // Drawn the first time the ring shows, not at start-up: many runs never come near a solution.
    if (!ring->sprite) ring->sprite = Sprite::Whole(RingTexture(256));
    ring->SetColor({colour.r, colour.g, colour.b, a});
    ring->GetTransform().SetLocalScale({scale, scale, 1});
}

}  // namespace ts
