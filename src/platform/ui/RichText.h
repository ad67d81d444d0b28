#pragma once
// The advanced UI text label, the richer kind the UI offers besides the plain Text. It draws like
// Text (markup tags are shown as written, not interpreted); it is its own kind so that code that looks
// for labels in a fixed order of kinds finds the right one.
#include <string_view>

#include "platform/ui/TextGraphic.h"

namespace ts {

class RichText final : public TextGraphic {
public:
    std::string_view KindName() const override { return "RichText"; }
};

}  // namespace ts
