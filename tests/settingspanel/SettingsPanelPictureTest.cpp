// The settings panel as the player sees it: the shipped scene on Mesa's software rasteriser through an
// offscreen SDL window, in each style and language and held both ways. The frame (written under the
// build folder) must show the style's background and words, keep every label clear of its pill and of
// the code, and hold a QR code that a QR reader (zbarimg, where installed) reads back as the code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "scene/MainSceneKit.h"
#include "settings/ProgressCode.h"
#include "settings/panel/SettingsPanel.h"

namespace ts {
namespace {

struct Look {
    const char* name;
    int width;
    int height;
    bool night;
    bool russian;
    std::array<int, 3> back;   // the style's background
    std::array<int, 3> words;  // its words' colour
    const char* title;
};

const Look kLooks[] = {
    {"day-en", 540, 960, false, false, {232, 237, 247}, {33, 43, 82}, "Settings"},
    {"night-ru", 540, 960, true, true, {23, 28, 48}, {224, 232, 250}, "Настройки"},
    {"landscape-day", 960, 540, false, false, {232, 237, 247}, {33, 43, 82}, "Settings"},
};

void PrintTo(const Look& look, std::ostream* out) {
    *out << look.name;
}

bool Near(const std::array<std::uint8_t, 4>& pixel, const std::array<int, 3>& colour, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[static_cast<std::size_t>(i)] - colour[static_cast<std::size_t>(i)]) > tolerance) return false;
    return true;
}

UiRect RectOf(Scene& scene, const std::string& path) {
    SceneObject* object = scene.Find(path);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->ScreenRect() : UiRect{};
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What a QR reader finds in `file`: empty without one, or when it finds nothing.
std::string ReadQr(const std::filesystem::path& file) {
    if (!std::filesystem::exists("/usr/bin/zbarimg")) return {};
    const std::string command = "/usr/bin/zbarimg --quiet --raw '" + file.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class PanelPicture : public ::testing::TestWithParam<Look> {};

TEST_P(PanelPicture, ShowsTheStyleTheWordsAndAReadableQrCode) {
    const Look& look = GetParam();
    std::string error;
    auto window = SdlWindow::Open({.width = look.width, .height = look.height, .vsync = false, .offscreen = true}, &error);
    std::unique_ptr<Renderer> renderer = window ? Renderer::Create(&error) : nullptr;
    if (!window || !renderer) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << error;
    SceneDrawer drawer(*renderer);

    scenetest::MainScene game;
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    SPlayerPrefs::SetInt(SaveKeys::Style, look.night ? 1 : 0);
    SPlayerPrefs::SetInt(SettingsKeys::Language, look.russian ? 2 : 1);
    for (int n = 0; n < 12; ++n) SPlayerPrefs::SetInt(SaveKeys::Puzzle(n), 1);
    ASSERT_TRUE(game.LoadMain(look.width, look.height, 0));
    Scene& scene = *game.scene;
    SettingsPanel* settings = InstallSettings(scene, false);
    ASSERT_TRUE(settings);
    PanelClipboard() = [] { return std::optional<std::string>(); };  // a desktop's: the paste button shows
    for (int i = 0; i < 150; ++i) scene.RunFrame(1.0f / 60);
    settings->Open();
    for (int i = 0; i < 5; ++i) scene.RunFrame(1.0f / 60);

    drawer.Draw(scene, {look.width, look.height});
    const CapturedFrame frame = renderer->CaptureFrame();
    ASSERT_FALSE(frame.Empty());
    const auto folder = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    const auto file = folder / (std::string("settings-") + look.name + ".png");
    EXPECT_TRUE(frame.WritePng(file.string())) << file;

    // The style's background in the top corners, beside the close button and the title.
    EXPECT_TRUE(Near(frame.PixelAt(4, look.height - 4), look.back, 3)) << look.name;
    EXPECT_TRUE(Near(frame.PixelAt(look.width - 4, look.height - 4), look.back, 3)) << look.name;
    // The title in the style's words: many pixels of that colour inside its rectangle.
    const UiRect title = RectOf(scene, "Canvas/Settings/Area/Title");
    int inWords = 0;
    for (int y = static_cast<int>(title.y); y < static_cast<int>(title.y + title.height); ++y)
        for (int x = static_cast<int>(title.x); x < static_cast<int>(title.x + title.width); ++x)
            inWords += Near(frame.PixelAt(x, y), look.words, 40) ? 1 : 0;
    EXPECT_GT(inWords, 300) << look.name;
    EXPECT_EQ(scene.Find("Canvas/Settings/Area/Title")->GetComponent<Text>()->text, look.title);

    // Every row's label stays clear of its pill, and no row reaches the code or its QR code.
    const UiRect code = RectOf(scene, "Canvas/Settings/Area/Move/Code");
    const UiRect qr = RectOf(scene, "Canvas/Settings/Area/Move/QR");
    int belowTheFold = 0;
    for (const char* row : {"Music", "Effects", "Turning", "RelaxedSnap", "Cue", "Motion", "Language", "Reset"}) {
        const std::string at = std::string("Canvas/Settings/Area/Scroll/Content/Rows/") + row;
        Text* label = scene.Find(at + "/Label")->GetComponent<Text>();
        const UiRect labelRect = RectOf(scene, at + "/Label");
        const UiRect pill = RectOf(scene, at + "/Value");
        EXPECT_FALSE(Overlap(labelRect, pill)) << look.name << " " << row;
        // The words fit the label's width on one line (the label wraps otherwise, and a second line
        // would spill out of its row); so do the pill's. A row scrolled out of view is not laid out.
        if (Overlap(labelRect, RectOf(scene, "Canvas/Settings/Area/Scroll"))) {
            // A row in view keeps off the code and its QR code (those beyond the view are masked).
            EXPECT_FALSE(Overlap(pill, code) || Overlap(pill, qr) || Overlap(labelRect, qr)) << look.name << " " << row;
            EXPECT_EQ(label->LaidOutLineCount(), 1) << look.name << " " << row << ": " << label->text;
            Text* value = scene.Find(at + "/Value/Pill/Label")->GetComponent<Text>();
            EXPECT_EQ(value->LaidOutLineCount(), 1) << look.name << " " << row << ": " << value->text;
        } else {
            ++belowTheFold;
        }
        EXPECT_GE(pill.x + pill.width, 0.0f);
        EXPECT_LE(pill.x + pill.width, static_cast<float>(look.width)) << look.name << " " << row;
    }
    EXPECT_LE(belowTheFold, 2) << look.name << ": most rows show without scrolling";
    const UiRect paste = RectOf(scene, "Canvas/Settings/Area/Move/Paste");
    const UiRect status = RectOf(scene, "Canvas/Settings/Area/Move/Status");
    EXPECT_FALSE(Overlap(paste, qr) || Overlap(paste, status) || Overlap(qr, code)) << look.name;
    PanelClipboard() = nullptr;

    // The rows scroll on their own: scrolled to their end, the code stays where it was, everything
    // down to the status line on the screen.
    ScrollRect* scroll = scene.Find("Canvas/Settings/Area/Scroll")->GetComponent<ScrollRect>();
    scroll->ScrollBy(-10000);
    for (int i = 0; i < 5; ++i) scene.RunFrame(1.0f / 60);
    const UiRect end = RectOf(scene, "Canvas/Settings/Area/Move/Status");
    EXPECT_GE(end.y, 0.0f) << look.name;
    const UiRect viewport = RectOf(scene, "Canvas/Settings/Area/Scroll");
    EXPECT_EQ(RectOf(scene, "Canvas/Settings/Area/Move/QR").y, qr.y) << look.name;
    EXPECT_FALSE(Overlap(viewport, qr) || Overlap(viewport, paste)) << look.name;
    drawer.Draw(scene, {look.width, look.height});
    const auto endFile = folder / (std::string("settings-") + look.name + "-end.png");
    EXPECT_TRUE(renderer->CaptureFrame().WritePng(endFile.string()));
    // The last rows, now in view, on one line too.
    for (const char* row : {"Language", "Reset"}) {
        const std::string at = std::string("Canvas/Settings/Area/Scroll/Content/Rows/") + row;
        if (!Overlap(RectOf(scene, at + "/Label"), viewport)) continue;
        EXPECT_EQ(scene.Find(at + "/Label")->GetComponent<Text>()->LaidOutLineCount(), 1) << look.name << " " << row;
    }

    // The QR code, whole once scrolled to the end, reads back as the code.
    const std::string read = ReadQr(endFile);
    if (read.empty() && !std::filesystem::exists("/usr/bin/zbarimg")) GTEST_SKIP() << "no QR reader (zbar-tools)";
    EXPECT_EQ(read, settings->CurrentCode()) << look.name;
    const CodeReading reading = ProgressCode::Read(read);
    ASSERT_TRUE(reading.progress) << read;
    EXPECT_EQ(reading.progress->SolvedCount(), 12);
}

INSTANTIATE_TEST_SUITE_P(Looks, PanelPicture, ::testing::ValuesIn(kLooks),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ts
