#pragma once
// The completion effect that shows the finished picture after a puzzle is solved. For now only the two
// operations the puzzle controller calls; the effect itself arrives later, and both do nothing yet.
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class EffectController : public Component {
public:
    // Gets ready to show the picture of puzzle `puzzleNum`; called when that puzzle is created.
    virtual void SetTextureEffectComplete(int puzzleNum);
    // Plays the effect; called once the final roll of a solved puzzle is over.
    virtual void ShowCompletePuzzle();

    std::string_view KindName() const override { return "EffectController"; }
};

}  // namespace ts
