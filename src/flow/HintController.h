#pragma once
// The hint: a one-colour silhouette of the opaque area of a puzzle's picture, laid over the puzzle
// screen when the player asks for it.
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class HintController : public Component {
public:
    // Builds the silhouette of puzzle `number`'s picture; whether it shows does not change.
    void SetImage(int number);
    void Show();
    void Hide();

    std::string_view KindName() const override { return "HintController"; }
};

}  // namespace ts
