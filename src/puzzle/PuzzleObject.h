#pragma once
// The puzzle body: the instance of a puzzle's model, on whose root the controller adds this component.
// Every direct child of the model's root is a piece. StartObjct wraps each piece in a holder
// (PuzzleItem) pushed to a random depth along the body's local z, then gives the body its start
// orientation. Finger moves turn the body about fixed world axes (one degree per move unit); the
// holders never tilt. When a turn that carries the completion check brings the body within 3 degrees
// of the solved orientation (Euler x = y = 0, any roll z), the body snaps there, flattens its pieces
// into its plane z = 0 and asks the controller to complete the puzzle. It also plays the final roll
// (back to upright about z) and the help turn (to Euler angles (0, 45, 0)).
//
// Angles are degrees; times seconds. The body keeps no record of being solved: the controller stops
// further moves.
//
// The scattering measures the pieces' world-space centres against the world origin and sets them as
// holder positions relative to the body: the body is meant to stand at the world origin, unrotated and
// unscaled, when it is created (the controller places it at its own position).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "puzzle/PuzzleItem.h"

namespace ts {

class Material;
class PuzzleController;
struct PuzzleTestPeer;

class PuzzleObject : public Component {
public:
    // The controller that created the body, set right after the component is added. It is told of
    // every turn that goes through the pieces and of the solution; empty: nobody is told.
    Ref<PuzzleController> Controller;
    // Degrees from the solution below which a checked turn snaps: 3, or the wider snap the player
    // may choose (given by the controller when it makes the body).
    float SnapDistance = 3;

    // Finds, scatters and hides the pieces (each appears within `animCreate` seconds) and turns the
    // body to its start orientation. Pieces get `material` and cast no shadows; `SphereCurve` gives
    // the depth spread by distance from the body's centre (0 at the rim .. 1 at the centre).
    void StartObjct(std::shared_ptr<Material> material, float animCreate, const AnimationCurve& SphereCurve);
    // Turns the body by `move` (degrees: x about the world's down axis, then y about its right axis;
    // in the tutorial only x, and the body stays between Euler y = 0 and 90), makes the pieces follow
    // and, with `completeCheck`, snaps and completes once the distance to the solution is below 3.
    void TouchMove(Vec2 move, bool completeCheck);
    // The final roll: over `time` seconds the roll z goes linearly to 0 (from at most 180) or to 360.
    void ShowAnimationCompleteRotate(float time);
    // The help turn: over `time` seconds the body turns to Euler angles (0, 45, 0); never completes.
    void ShowAnimationHelp(float time);

    // The piece holders in the order of the model's children. They live as long as the body.
    const std::vector<Ref<PuzzleItem>>& Items() const { return PuzzleItems; }

    // Degrees from the solution now: the sum of the tilts about the two axes that must vanish.
    float DistanceToSolution() const;
    // Which way a sideways swipe turns the body towards its solution: +1 to the right, -1 to the left.
    int SolvingSide() const;
    // In the tutorial, a swipe that pushes the body past its start (the wrong way) meets a small
    // resisting bounce of the body, sideways, and counts here: how many bounces it has given.
    int WrongWayBounces() const { return wrongWayBounces; }

    std::string_view KindName() const override { return "PuzzleObject"; }

protected:
    // Advances the final roll, then the help turn.
    void Update() override;

private:
    friend struct PuzzleTestPeer;

    void FindAllItems(std::shared_ptr<Material> material, float animCreate,
                      const AnimationCurve& SphereCurve);
    void StartGameState();
    void RotateChilds(bool completeCheck);
    // f(x) + f(y), f(a) = a below 180, else 360 - a: degrees from Euler x = y = 0; z is ignored.
    static float GetDistanceToComplete(Vec3 angle);
    // The local rotation under the root that gives a holder the world Euler angles (0, 0, angle.z).
    Quat HolderRotation(Vec3 angle) const;

    void AnimationCompleteRotate();
    void AnimationHelp();
    void StartWrongWayBounce(float move);
    void AnimationWrongWayBounce();

    bool childR = false;  // side of the next piece's depth: false negative, true positive
    std::vector<Ref<PuzzleItem>> PuzzleItems;  // the holders' components, on objects under the root
    bool animCompleteRotate = false;
    float timerAnimCompleteRotate = 0;
    float timeAnimCompleteRotate = 0;
    float startZanimCompleteRotate = 0;
    bool animHelp = false;
    float timerAnimHelp = 0;
    float timeAnimHelp = 0;
    Quat startQanimHelp = kIdentity;
    // The wrong-way bounce: a sideways shift of the body that goes out and back, and the place it
    // rests at (where the controller put it).
    Vec3 restPosition{0, 0, 0};
    float bounceDirection = 0;  // -1 left, +1 right, 0 no bounce running
    float timerBounce = 0;
    int wrongWayBounces = 0;
};

}  // namespace ts
