#include "puzzle/PuzzleObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "puzzle/PieceOverlap.h"
#include "puzzle/PuzzleController.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

constexpr Vec3 kTurnAxisX{0, -1, 0};        // move.x turns about the world's downward axis
constexpr Vec3 kTurnAxisY{1, 0, 0};         // move.y about the world's right axis
constexpr Vec3 kHelpAngles{0, 45, 0};       // where the help turn ends: one horizontal swing left
constexpr Vec2 kTutorialStartMove{-90, 0};  // a model without rotation of its own starts at y = 90
// The tutorial's wrong-way bounce: how far the body gives (world units, a tenth of the picture's
// width), for how long, and how far past the start a swipe must push before it bounces (degrees).
constexpr float kBounceReach = 0.35f;
constexpr float kBounceSeconds = 0.32f;
constexpr float kBouncePush = 0.5f;

// The world-space centre of a piece's renderer box; a piece without a renderer counts by its pivot.
Vec3 PieceCentre(const SceneObject& piece) {
    if (const auto* renderer = piece.GetComponent<MeshRenderer>()) return renderer->WorldBounds().Center();
    return piece.GetTransform().Position();
}

// Degrees from 0 of an angle read back in [0, 360): whichever of 0 and 360 is nearer.
float DistanceToZero(float angle) {
    return angle < 180 ? angle : 360 - angle;
}

}  // namespace

void PuzzleObject::StartObjct(std::shared_ptr<Material> material, float animCreate,
                              const AnimationCurve& SphereCurve) {
    restPosition = GetTransform().Position();
    FindAllItems(std::move(material), animCreate, SphereCurve);
    StartGameState();
}

void PuzzleObject::FindAllItems(std::shared_ptr<Material> material, float animCreate,
                                const AnimationCurve& SphereCurve) {
    SceneObject& root = Object();
    // The holders join the root's children as the pieces leave them: take the pieces first.
    std::vector<SceneObject*> pieces;
    pieces.reserve(root.ChildCount());
    for (std::size_t i = 0; i < root.ChildCount(); ++i) pieces.push_back(&root.Child(i));

    float radius = 0;  // R: the farthest piece centre from the world origin
    for (const SceneObject* piece : pieces) radius = std::max(radius, glm::length(PieceCentre(*piece)));

    Random& random = GetScene().Rand();
    PuzzleItems.reserve(PuzzleItems.size() + pieces.size());
    for (SceneObject* piece : pieces) {
        if (auto* renderer = piece->GetComponent<MeshRenderer>()) {
            renderer->material = material;
            renderer->castShadows = false;
        }
        const Vec3 centre = PieceCentre(*piece);
        // Once its centre is known, the piece reaches past its outline, so that the solved picture
        // has no hole where neighbours meet (its template's mesh stays as it is).
        if (auto* renderer = piece->GetComponent<MeshRenderer>(); renderer && renderer->mesh)
            if (auto widened = WidenedPiece(*renderer->mesh, kPieceOverlap))
                renderer->mesh = std::move(widened);
        SceneObject& holder = GetScene().CreateObject(piece->Name() + " holder", &root);
        Transform& place = holder.GetTransform();
        place.SetLocalPosition(centre);
        piece->SetParent(&holder, true);

        const Vec3 p = place.LocalPosition();
        // With every centre at the origin (R = 0) there is no spread to share out: depth 0.
        const float range = radius > 0 ? radius * SphereCurve.Evaluate(1 - glm::length(p) / radius) : 0.0f;
        const float depth = childR ? random.Range(0.0f, range) : random.Range(-range, 0.0f);
        childR = !childR;
        place.SetLocalPosition({p.x, p.y, depth});

        auto& item = holder.AddComponent<PuzzleItem>();
        item.StartParam(animCreate);
        PuzzleItems.emplace_back(&item);
    }
}

void PuzzleObject::StartGameState() {
    if (SavedGame::Shared().GetTutorial()) {
        TouchMove(kTutorialStartMove, false);
        return;
    }
    Random& random = GetScene().Rand();
    const float s1 = random.Range(0.0f, 2.0f);
    const float x = s1 > 1 ? random.Range(-90.0f, -30.0f) : random.Range(30.0f, 90.0f);
    const float s2 = random.Range(0.0f, 2.0f);
    const float y = s2 > 1 ? random.Range(-90.0f, -30.0f) : random.Range(30.0f, 90.0f);
    TouchMove({x, y}, false);
}

void PuzzleObject::TouchMove(Vec2 move, bool completeCheck) {
    Transform& transform = GetTransform();
    transform.RotateAroundWorldAxis(kTurnAxisX, move.x);
    if (SavedGame::Shared().GetTutorial()) {
        // A swing past 0 reads back just below 360: it stops at 0.
        Vec3 e = transform.EulerAngles();
        if (e.y < 0) e.y = 0;
        if (e.y > 180) e.y = 0;
        if (e.y > 90) {
            // Past the start, away from the solution: the body gives a little and springs back.
            if (completeCheck && e.y - 90 > kBouncePush) StartWrongWayBounce(move.x);
            e.y = 90;
        }
        transform.SetEulerAngles(e);
    } else {
        transform.RotateAroundWorldAxis(kTurnAxisY, move.y);
    }
    RotateChilds(completeCheck);
}

void PuzzleObject::RotateChilds(bool completeCheck) {
    Transform& transform = GetTransform();
    const Vec3 e = transform.EulerAngles();
    if (Controller) Controller->ShowRotate(e, {0, 0, e.z});
    const float dist = GetDistanceToComplete(e);
    const Quat upright = HolderRotation(e);
    for (const auto& item : PuzzleItems)
        if (item) item->RotateParentObject(upright);

    if (dist < SnapDistance && completeCheck) {
        transform.SetEulerAngles({0, 0, e.z});
        const Vec3 snapped = transform.EulerAngles();
        if (Controller) Controller->ShowRotate(snapped, {0, 0, snapped.z});
        const Quat flat = HolderRotation(snapped);
        for (const auto& item : PuzzleItems) {
            if (!item) continue;
            item->RotateParentObject(flat);
            Transform& holder = item->GetTransform();
            const Vec3 p = holder.LocalPosition();
            holder.SetLocalPosition({p.x, p.y, 0});
        }
        if (Controller) Controller->CompletePuzzle();
    }
}

Quat PuzzleObject::HolderRotation(Vec3 angle) const {
    // What each holder's Transform::SetEulerAngles({0, 0, angle.z}) computes, once for all of them:
    // every holder is a child of the root. SetLocalRotation normalises, as SetRotation would.
    return glm::inverse(GetTransform().Rotation()) * FromEuler({0, 0, angle.z});
}

float PuzzleObject::DistanceToSolution() const {
    return GetDistanceToComplete(GetTransform().EulerAngles());
}

int PuzzleObject::SolvingSide() const {
    // A move to the right turns about the world's downward axis, taking Euler y down towards 0.
    const float y = GetTransform().EulerAngles().y;
    return y > 0 && y <= 180 ? 1 : -1;
}

void PuzzleObject::StartWrongWayBounce(float move) {
    if (bounceDirection != 0) return;  // one bounce at a time; a long push gives one after another
    bounceDirection = move < 0 ? -1.0f : 1.0f;
    timerBounce = 0;
    ++wrongWayBounces;
    GetScene().KeepAwake(kBounceSeconds);
}

void PuzzleObject::AnimationWrongWayBounce() {
    if (bounceDirection == 0) return;
    timerBounce += Time().deltaTime;
    float shift = 0;
    if (timerBounce >= kBounceSeconds)
        bounceDirection = 0;
    else
        shift = bounceDirection * kBounceReach * std::sin(3.14159265f * timerBounce / kBounceSeconds);
    GetTransform().SetPosition(restPosition + Vec3(shift, 0, 0));
}

float PuzzleObject::GetDistanceToComplete(Vec3 angle) {
    return DistanceToZero(angle.x) + DistanceToZero(angle.y);
}

void PuzzleObject::ShowAnimationCompleteRotate(float time) {
    if (bounceDirection != 0) {  // a bounce cut short by the solution: the body rolls where it rests
        bounceDirection = 0;
        GetTransform().SetPosition(restPosition);
    }
    startZanimCompleteRotate = GetTransform().EulerAngles().z;
    timerAnimCompleteRotate = 0;
    timeAnimCompleteRotate = time;
    animCompleteRotate = true;
    GetScene().KeepAwake(time);
}

void PuzzleObject::ShowAnimationHelp(float time) {
    startQanimHelp = GetTransform().Rotation();
    timerAnimHelp = 0;
    timeAnimHelp = time;
    animHelp = true;
    GetScene().KeepAwake(time);
}

void PuzzleObject::Update() {
    AnimationCompleteRotate();
    AnimationHelp();
    AnimationWrongWayBounce();
}

void PuzzleObject::AnimationCompleteRotate() {
    if (!animCompleteRotate || !(timerAnimCompleteRotate < timeAnimCompleteRotate)) return;
    timerAnimCompleteRotate += Time().deltaTime;
    float f = 1;
    if (timerAnimCompleteRotate >= timeAnimCompleteRotate)
        animCompleteRotate = false;
    else
        f = timerAnimCompleteRotate / timeAnimCompleteRotate;
    // The shorter way to upright.
    const float start = startZanimCompleteRotate;
    const float target = start <= 180 ? 0.0f : 360.0f;
    GetTransform().SetEulerAngles({0, 0, start + (target - start) * f});
}

void PuzzleObject::AnimationHelp() {
    if (!animHelp || !(timerAnimHelp < timeAnimHelp)) return;
    timerAnimHelp += Time().deltaTime;
    float f = 1;
    if (timerAnimHelp >= timeAnimHelp)
        animHelp = false;
    else
        f = timerAnimHelp / timeAnimHelp;
    const Quat target = FromEuler(kHelpAngles);
    GetTransform().SetRotation(f >= 1 ? target : Nlerp(startQanimHelp, target, f));
    RotateChilds(false);
}

}  // namespace ts
