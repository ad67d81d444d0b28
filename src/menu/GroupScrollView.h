#pragma once
// The header before a stage of the picture menu: the stage's title (the word for stage and its
// number, counting the first header's stage as 1) and the progress towards opening it, the solved
// count up to the count that opens it, "5/8". Its background takes the colour of the current style.
// Texts and colour change only in SetParam.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
class Text;
struct MenuTestPeer;

class GroupScrollView : public Component {
public:
    // Designer settings; read, never written.
    Ref<Text> progressLabel;               // the progress, "3/8"
    Ref<Text> titleLabel;          // the title, "Stage 2"
    Color ColorDay{1, 1, 1, 1};    // background of the header in day style
    Color ColorNight{0, 0, 0, 1};  // and in night style

    // Sets the header up as header `stage` (0 for the first) of a stage that opens at `need` solved
    // puzzles.
    void SetParam(int stage, int need);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "GroupScrollView"; }

protected:
    void Awake() override;

private:
    friend struct MenuTestPeer;

    Ref<Image> headerBackground;  // the header's own background; may be absent
};

}  // namespace ts
