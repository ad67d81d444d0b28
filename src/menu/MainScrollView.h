#pragma once
// The picture menu: a two-column grid of puzzle tiles in stages, with a header before every stage
// after the first, built once from two templates when the menu first starts.
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class MainScrollView : public Component {
public:
    // Gives every tile and header its state from the saved game and the style.
    void ItemsParams();

    std::string_view KindName() const override { return "MainScrollView"; }
};

}  // namespace ts
