#pragma once
// A masked scroll view over the UI fixture's canvas: a viewport 1000 units high at canvas y 200..1200,
// with a background to take touches, and its content 3000 units high hanging from its top. The tests
// add their own tiles to `content`.
#include "UiFixture.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace ts::test {

class ScrollViewFixture : public UiFixture {
protected:
    ScrollViewFixture() { scroll.content = &content; }

    RectTransform& viewport = Element("Scroll", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 1000}});
    Image& background = viewport.Object().AddComponent<Image>();
    ScrollRect& scroll = viewport.Object().AddComponent<ScrollRect>();
    RectMask& mask = viewport.Object().AddComponent<RectMask>();
    RectTransform& content =
        Element("Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000}}, &viewport.Object());
};

}  // namespace ts::test
