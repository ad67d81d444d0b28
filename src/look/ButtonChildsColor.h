#pragma once
// Keeps a button's child images in the colour its renderer applies now, the state tint that the
// button fades (pressed, disabled), copying it only in frames where it has changed.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Graphic;
class Image;

class ButtonChildsColor final : public Component {
public:
    std::vector<Ref<Image>> childsImages;  // designer setting: coloured in list order

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "ButtonChildsColor"; }

protected:
    void Start() override;
    void Update() override;

private:
    void ChangeColor();

    Ref<Graphic> _renderer;  // the image on this object
    Color currentColor{1, 1, 1, 1};
};

}  // namespace ts
