#pragma once
// Shows the frames per second, "FPS: 60", in the label on its own object, measured over each second
// of real time; the label keeps its scene text until the first second ends.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ts {

class Text;

class FPS final : public Component {
public:
    const std::string& Shown() const { return fps; }

    std::string_view KindName() const override { return "FPS"; }

protected:
    void Start() override;

private:
    Routine Measure();

    static constexpr float frequency = 1;  // seconds in one measuring period
    std::string fps;
    Ref<Text> text;
};

}  // namespace ts
