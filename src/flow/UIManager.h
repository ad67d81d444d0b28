#pragma once
// The game flow between launch panel, tutorial, menu and puzzle. For now only the notices that the
// puzzle controller sends while a puzzle is played; the screens, buttons and fades arrive with the
// flow itself. Each notice does nothing yet.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ts {

class UIManager : public Component {
public:
    // The body has turned: its world Euler angles and (0, 0, its roll), degrees. Every turn.
    virtual void ShowRotate(Vec3 mainAngle, Vec3 itemsAngle);
    // The puzzle has just been solved, before the final roll starts.
    virtual void CompletePuzzleBeforeAnim();
    // The final roll is over and the completion effect has started.
    virtual void CompletePuzzleAfterAnim();

    std::string_view KindName() const override { return "UIManager"; }
};

}  // namespace ts
