#pragma once
// Puts the text of `Key` in the device language into the label on its own object when it starts:
// the plain UI label (Text) if there is one, else the advanced UI label (RichText), else the
// advanced label in the 3D scene (WorldText). Once: later changes of the label are left alone. An
// object with none of the three is left alone too.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class LocalizationText final : public Component {
public:
    std::string Key;  // designer setting: the key of the text shown

    // Puts the text of `Key` into the label again (after the language has changed).
    void Apply();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "LocalizationText"; }

protected:
    void Start() override;
};

}  // namespace ts
