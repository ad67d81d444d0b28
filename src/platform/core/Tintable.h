#pragma once
// Something on an object whose colour can be driven from outside: the UI's images and labels.
// The animator's colour tracks and the style's colour changes go through it.
#include "platform/core/Math.h"

namespace ts {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace ts
