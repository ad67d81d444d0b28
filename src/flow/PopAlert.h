#pragma once
// A short message that comes and goes like a toast: its text and background follow a designer curve
// of visibility over time, 0 invisible and 1 as designed.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class PopAlert : public Component {
public:
    // Sets the message and starts the curve from time 0.
    void ShowPop(const std::string& text);

    std::string_view KindName() const override { return "PopAlert"; }
};

}  // namespace ts
