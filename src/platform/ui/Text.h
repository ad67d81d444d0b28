#pragma once
// The plain UI text label.
#include <string_view>

#include "platform/ui/TextGraphic.h"

namespace ts {

class Text final : public TextGraphic {
public:
    std::string_view KindName() const override { return "Text"; }
};

}  // namespace ts
