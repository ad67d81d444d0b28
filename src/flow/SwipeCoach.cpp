/*
 * Decides on each frame which words and which hand sweep the prompt shows, from the tutorial flag
 * read at enabling, the side that solves the body and the state of the covers. OnEnable resets
 * everything remembered from the last showing; Update then handles the appearing and the wrong-way
 * bounces. Both end in Refresh, which touches the label and the animator only when the choice has
 * changed or a bounce asks for a restart.
 */
#include "flow/SwipeCoach.h"

#include <algorithm>

#include "flow/FadeAnimation.h"
#include "look/LocalizationManager.h"
#include "look/SoundController.h"
#include "platform/core/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts {

void SwipeCoach::Describe(Fields& fields) {
    fields.Field("Controller", Controller);
    fields.Field("Label", Label);
    fields.Field("Hand", Hand);
    fields.Field("TutorialKey", TutorialKey);
    fields.Field("Key", Key);
    fields.Field("KeyRight", KeyRight);
    fields.Field("KeyLeft", KeyLeft);
    fields.Field("SideInPlay", SideInPlay);
    fields.Field("HandInTutorial", HandInTutorial);
    fields.Field("AnimBoth", AnimBoth);
    fields.Field("AnimRight", AnimRight);
    fields.Field("AnimLeft", AnimLeft);
    fields.Field("Covers", Covers);
    fields.Field("AppearTime", AppearTime);
}

void SwipeCoach::OnEnable() {
    tutorial = SavedGame::Shared().GetTutorial();
    timer = 0;
    side = 0;
    shownKey.clear();
    shownSweep.clear();
    const PuzzleObject* body = Controller ? Controller->Body() : nullptr;
    // Bounces from before this showing are the baseline; without it the first Update would answer
    // an old one with a nudge.
    seenBounces = body ? body->WrongWayBounces() : 0;
    appeared = false;
    if (!Covers.empty()) {
        if (Hand) Hand->Object().SetActive(false);
        if (Label) Label->color.a = 0;
    }
    Refresh(body, false);
}

void SwipeCoach::Update() {
    if (!appeared) {
        // True at once when there are no covers, and an empty reference among them holds nothing
        // up. Once set it stays set until the next enabling, so a cover that fades later does not
        // hide the prompt again.
        appeared = std::none_of(Covers.begin(), Covers.end(),
                                [](const Ref<FadeAnimation>& cover) { return cover && cover->IsWork(); });
        if (appeared && AppearTime > 0) GetScene().KeepAwake(AppearTime);
    } else {
        timer += Time().deltaTime;
    }
    if (Label && appeared && !Covers.empty()) {
        // The timer starts counting in the frame after `appeared` is set, so a fade begins at
        // alpha 0; with AppearTime 0.5 it is at 0.5 after 0.25 s.
        const float shown = AppearTime > 0 ? std::min(timer / AppearTime, 1.0f) : 1.0f;
        Label->color.a = shown;
    }
    const PuzzleObject* body = Controller ? Controller->Body() : nullptr;
    bool bounced = false;
    // Compared as a count, so several bounces between two frames give one nudge and one restart.
    if (body && body->WrongWayBounces() != seenBounces) {
        seenBounces = body->WrongWayBounces();
        bounced = true;
        SoundController::Shared().Nudge();
    }
    Refresh(body, bounced);
}

void SwipeCoach::Refresh(const PuzzleObject* body, bool restartSweep) {
    const bool directed = tutorial || SideInPlay;
    // Without a body the last known side stays, and the hand does not fall back to sweeping both
    // ways.
    if (directed && body) side = body->SolvingSide();

    const std::string* key = &Key;
    if (tutorial && !TutorialKey.empty())
        key = &TutorialKey;
    else if (SideInPlay && side > 0 && !KeyRight.empty())
        key = &KeyRight;
    else if (SideInPlay && side < 0 && !KeyLeft.empty())
        key = &KeyLeft;
    if (Label && *key != shownKey) {
        // Remembered even when the key is empty; the label then keeps the text it had.
        shownKey = *key;
        if (!key->empty()) Label->text = LocalizationManager::Shared().GetText(*key);
    }

    if (!Hand) return;
    const bool handShows = (!tutorial || HandInTutorial) && (appeared || Covers.empty());
    if (Hand->Object().ActiveSelf() != handShows) Hand->Object().SetActive(handShows);
    if (!handShows) {
        // Forgetting the sweep makes it start afresh when the hand shows again.
        shownSweep.clear();
        return;
    }
    const std::string& sweep = !directed || side == 0 ? AnimBoth : side > 0 ? AnimRight : AnimLeft;
    if (sweep != shownSweep || restartSweep) {
        shownSweep = sweep;
        Hand->Play(sweep);  // from its start: after a wrong-way swipe the hand shows the way again
    }
}

}  // namespace ts
