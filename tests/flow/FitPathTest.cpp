// A saved file's path shortened for one line of a message: whole when it fits, its leading folders
// giving way to "…" first, the name's middle cut last, never wider than the room.
#include <gtest/gtest.h>

#include <string>

#include "flow/FitPath.h"

namespace ts {
namespace {

// Ten units a character, "…" one character.
float Measure(std::string_view text) {
    float width = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) width += 10;
    return width;
}

TEST(FitPath, ShortensAsAPersonWould) {
    struct Case {
        const char* path;
        float width;
        const char* fitted;
    };
    const Case cases[] = {
        {"~/.cache/turnshard/sharedimg.jpg", 1000, "~/.cache/turnshard/sharedimg.jpg"},
        {"~/.cache/turnshard/sharedimg.jpg", 320, "~/.cache/turnshard/sharedimg.jpg"},
        {"~/.cache/turnshard/sharedimg.jpg", 310, "…/turnshard/sharedimg.jpg"},
        {"~/.cache/turnshard/sharedimg.jpg", 260, "…/turnshard/sharedimg.jpg"},
        {"~/.cache/turnshard/sharedimg.jpg", 150, "…/sharedimg.jpg"},
        {"~/.cache/turnshard/sharedimg.jpg", 100, "…/shar…jpg"},
        {"/tmp/a-very-long-folder-name-with-no-spaces/turnshard/sharedimg.jpg", 300, "…/turnshard/sharedimg.jpg"},
        {"/home/игрок/кэш/turnshard/картинка.jpg", 140, "…/картинка.jpg"},
        {"/home/игрок/кэш/turnshard/картинка.jpg", 130, "…/карт…ка.jpg"},
        {"/home/игрок/кэш/turnshard/картинка.jpg", 90, "…/ка….jpg"},
        {"sharedimg.jpg", 80, "shar…jpg"},
        {"sharedimg.jpg", 5, "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.width));
        const std::string fitted = FitPath(c.path, c.width, Measure);
        EXPECT_EQ(fitted, c.fitted);
        if (c.width >= 10) {
            EXPECT_LE(Measure(fitted), c.width);
        }
    }
}

}  // namespace
}  // namespace ts
