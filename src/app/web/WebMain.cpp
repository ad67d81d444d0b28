// turnshard in a browser: the page's frames drive the run (requestAnimationFrame), the page's canvas
// shows it. What the desktop's command line chooses is fixed here: the main scene, the saved game in
// the browser's storage, the browser's services, the device's language, a seed from the clock.
//
// Frames stop being drawn while nothing moves (no finger down, no input for a second, nothing in the
// scene moving): a frame then runs only when the next routine is due, and at least once a second.
// Decodes of pictures waiting for the decode pool (there are no threads here) take what is left of a
// frame's time. The page reads, for its first-frame and frame-time figures:
//   Module.turnshardFirstFrame   milliseconds from the page's start to the first frame drawn
//   Module.turnshardFrameTimes   milliseconds of work of each recent frame drawn
//   Module.turnshardFrameStamps  performance.now() at the end of each recent frame drawn
// "?puzzle=N" opens puzzle N after the first frame (for measurements, as the desktop's --puzzle);
// "?lang=en|ru" chooses the language as the desktop's --lang does.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <streambuf>
#include <string>

#include "app/FrameLoop.h"
#include "app/GameComponents.h"
#include "app/GameHooks.h"
#include "settings/panel/SettingsPanel.h"
#include "app/IdleWait.h"
#include "app/ScreenReader.h"
#include "app/StoreFailureNotice.h"
#include "look/LocalizationManager.h"
#include "menu/MainScrollView.h"
#include "own/web/WebOwnPage.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/web/window/WebAccess.h"
#include "platform/backend/web/window/WebPage.h"
#include "platform/backend/web/audio/WebSoundFetch.h"
#include "platform/backend/web/services/WebServices.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGraphic.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

// clang-format off
// The player's text size: the page's root font size against the browser's usual 16 CSS pixels.
EM_JS(float, ts_page_text_scale, (), {
    const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
    Module.turnshardTextScale = isFinite(size) && size > 0 ? size / 16 : 1;
    return Module.turnshardTextScale;
});
EM_JS(void, ts_page_says, (const char* text), {
    if (Module.setStatus) Module.setStatus(UTF8ToString(text));
});

// The game asked to quit (the back key twice on the menu). A page cannot quit: it goes back to where
// the player came from, past the history entry that catches the back button, as a phone leaves a game
// that quits; the hidden page's notices save the game on the way. Where this tab came from nowhere
// (the game opened on its own, or installed), it stays in the game. 1 when it leaves.
EM_JS(int, ts_page_leave, (), {
    if (history.length <= 2) return 0;
    history.go(-2);
    return 1;
});

// The page learns whether the saved game lasts (false: the browser keeps no storage for it) and,
// once, that a write failed; it tells the player in the game's own notice (index.html).
EM_JS(void, ts_page_store_lasting, (int lasting), {
    Module.turnshardStoreLasting = !!lasting;
    // Asked for once: storage the browser may not clear under pressure.
    if (lasting && navigator.storage && navigator.storage.persist)
        navigator.storage.persist().then((granted) => { Module.turnshardStorePersisted = granted; }, () => {});
});
EM_JS(void, ts_page_store_failed, (), {
    if (Module.turnshardStoreFailed) return;
    Module.turnshardStoreFailed = true;
    if (Module.turnshardNotice && Module.turnshardWords) Module.turnshardNotice(Module.turnshardWords.StorageNotKept);
});
// Another tab of the game wrote the saved game (the storage event fires in every other tab of the
// page's origin): this one reads the solved puzzles again at its next frame.
EM_JS(void, ts_page_watch_storage, (), {
    window.addEventListener("storage", (event) => {
        if (event.key === null || String(event.key).startsWith("turnshard.prefs/")) _ts_web_storage_changed();
    });
});

// "?lang=en" or "?lang=ru" in the page's address chooses the language, as the desktop's --lang does:
// 1 English, 2 Russian, 0 the browser's own.
EM_JS(int, ts_page_chosen_language, (), {
    const value = (new URLSearchParams(location.search).get("lang") || "").toLowerCase();
    return value === "en" ? 1 : value === "ru" ? 2 : 0;
});

// The page speaks the game's language: its lang attribute (for screen readers, fonts and translation
// offers) and its title.
EM_JS(void, ts_page_speaks, (const char* lang, const char* title), {
    document.documentElement.lang = UTF8ToString(lang);
    document.title = UTF8ToString(title);
});
// clang-format on

// clang-format off
EM_JS(void, ts_page_frame, (double workMs, int first), {
    const now = performance.now();
    if (first) Module.turnshardFirstFrame = now;
    const times = Module.turnshardFrameTimes || (Module.turnshardFrameTimes = []);
    const stamps = Module.turnshardFrameStamps || (Module.turnshardFrameStamps = []);
    times.push(workMs);
    stamps.push(now);
    if (times.length > 1200) times.splice(0, times.length - 1200);
    if (stamps.length > 1200) stamps.splice(0, stamps.length - 1200);
    if (first && Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

// clang-format off
// "#progress=CODE" in the page's address: progress moved from another device (the settings panel's
// code, or its QR code scanned). Copies the code (ASCII; anything else becomes "?", which no code
// holds) into `out` and takes it out of the address, so that a reload does not take it again.
// 0 without one. A code put into the address of the page already open (a link followed in the same
// tab) reloads the page, which takes it.
EM_JS(int, ts_page_progress_code, (char* out, int size), {
    window.addEventListener("hashchange", () => {
        if (new URLSearchParams(location.hash.slice(1)).get("progress") !== null) location.reload();
    });
    const given = new URLSearchParams(location.hash.slice(1)).get("progress");
    if (given === null) return 0;
    history.replaceState(history.state, "", location.pathname + location.search);
    const n = Math.min(given.length, size - 1);
    for (let i = 0; i < n; ++i) {
        const c = given.charCodeAt(i);
        HEAPU8[out + i] = c > 0 && c < 128 ? c : 63;
    }
    HEAPU8[out + n] = 0;
    return 1;
});

// The page's own address without its query and hash: where the settings panel's QR code leads, with
// the progress code after it. Copied into `out` as ts_page_progress_code does.
EM_JS(void, ts_page_address, (char* out, int size), {
    const address = location.origin + location.pathname;
    const n = Math.min(address.length, size - 1);
    for (let i = 0; i < n; ++i) {
        const c = address.charCodeAt(i);
        HEAPU8[out + i] = c > 0 && c < 128 ? c : 63;
    }
    HEAPU8[out + n] = 0;
});

// Whether the browser asks for less motion (the system's setting, through prefers-reduced-motion).
EM_JS(int, ts_page_reduced_motion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// clang-format on

// clang-format off
// "?puzzle=N" in the page's address opens puzzle N after the first frame, as the desktop's --puzzle
// does; -1 without one.
EM_JS(int, ts_page_puzzle, (), {
    const value = new URLSearchParams(location.search).get("puzzle");
    const number = value === null ? NaN : Number(value);
    return Number.isInteger(number) && number >= 0 && number < 1000 ? number : -1;
});
// clang-format on

namespace ts {
namespace {

// The soundtrack beside the program on the site, and its asset path in the game.
constexpr const char* kMusicUrl = "music.ogg";
constexpr const char* kMusicAsset = "Audio/music";

void MusicArrived(MixerSound* sound) {
    AudioSystem& audio = AudioSystem::Shared();
    if (!sound) std::cerr << "turnshard: the music could not be fetched; the game plays on without it\n";
    audio.Arrived(kMusicAsset, audio.Device().TakeSound(sound, kMusicUrl));
}

// The screen as the player meets it, for the page's tests: every live button and label with its
// scene path and its rectangle in drawable pixels from the bottom-left, as JSON.
void Describe(SceneObject& object, nlohmann::json& out) {
    if (!object.ActiveInHierarchy()) return;
    const auto* button = object.GetComponent<Button>();
    const auto* text = object.GetComponent<Text>();
    auto* rect = object.GetComponent<RectTransform>();
    if (rect && ((button && button->IsActiveAndEnabled()) ||
                 (text && text->IsActiveAndEnabled() && !text->text.empty()))) {
        const UiRect r = rect->ScreenRect();
        nlohmann::json entry{{"path", object.Path()},
                             {"kind", button ? "button" : "text"},
                             {"x", r.x},
                             {"y", r.y},
                             {"width", r.width},
                             {"height", r.height}};
        if (text && !button) entry["text"] = text->text;
        out.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Describe(object.Child(i), out);
}

// A frame's share that the picture decodes may use: the rest is the game's and the drawing's.
constexpr double kFrameBudgetMs = 12;
constexpr double kLeastDecodeMs = 2;

bool storageChanged = false;  // another tab wrote the saved game since the last frame

// A line sink for the saved game's failure notice: each line goes to the console as on the
// desktop's stderr, and the page tells the player once, in the game.
class PageFailureSink final : public std::streambuf {
protected:
    int overflow(int c) override {
        if (c == EOF) return 0;
        line_ += static_cast<char>(c);
        if (c == '\n') {
            std::cerr << line_;
            line_.clear();
            ts_page_store_failed();
        }
        return c;
    }

private:
    std::string line_;
};

// Puzzles another tab solved, taken into this tab's saved game (in memory: that tab wrote them), and
// the menu's tiles told when the menu shows.
void TakeOtherTabsSolves(Scene& scene) {
    SavedGame& saved = SavedGame::Shared();
    MainScrollView* menu = scene.FindComponent<MainScrollView>();
    if (!menu) return;
    bool changed = false;
    for (int n = 0; n < menu->CountItems; ++n)
        if (!saved.GetCompletePuzzle(n) && SPlayerPrefs::GetInt(SaveKeys::Puzzle(n), 0) == 1) {
            saved.SetCompletePuzzle(n);
            changed = true;
        }
    if (changed && menu->Object().ActiveInHierarchy()) menu->ItemsParams();
}

struct WebRun {
    std::unique_ptr<WebPage> page;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneDrawer> drawer;  // holds GPU copies: goes before the renderer
    std::unique_ptr<Scene> scene;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<WebAccess> access;
    std::vector<KeyboardFocus::Target> targets;  // the buttons the page's twins stand for
    std::vector<Ref<Button>> twinned;
    std::vector<WebAccess::Twin> twins;
    int framesSinceTwins = 0;
    double lastFrame = 0;
    double lastInput = 0;
    bool first = true;
    bool soundOpened = false;
    bool ended = false;
};

WebRun* run = nullptr;  // lives as long as the page

// Whether this animation frame may be skipped, by the desktop loop's idle rule.
bool Idle(const WebRun& r, double now, bool hadEvents) {
    if (hadEvents) return false;
    const IdleState state{.firstFrame = r.first,
                          .fingerDown = InputOf(*r.scene).TouchCount() > 0,
                          .sceneMoves = SceneMoves(*r.scene),
                          .nextRoutine = r.scene->SecondsToNextRoutine(),
                          .secondsSinceInput = (now - r.lastInput) / 1000.0};
    return now - r.lastFrame < IdleWait::WaitBeforeFrame(state);
}

// A screen reader's presses and focus moves on the page's twins, before the frame runs.
bool AnswerTwins(WebRun& r) {
    std::vector<WebAccess::Request>& requests = r.access->TakeRequests();
    KeyboardFocus* focus = KeyboardFocus::Of(*r.scene);
    for (const WebAccess::Request& request : requests) {
        const auto at = static_cast<std::size_t>(request.index);
        Button* button = at < r.twinned.size() ? r.twinned[at].Get() : nullptr;
        if (!button || !focus) continue;
        if (request.kind == WebAccess::Request::Kind::Press)
            focus->Press(*button);
        else
            focus->FocusOn(*button);
    }
    return !requests.empty();
}

// The twins again: every few frames, as scrolling and screens move them, and at once after a key or
// a screen reader's request (the focus moved). Looking the buttons over costs a hit test each, so a
// drag does not do it every frame.
void SyncTwins(WebRun& r, bool urgent) {
    constexpr int kFramesBetween = 10;
    if (!urgent && ++r.framesSinceTwins < kFramesBetween) return;
    r.framesSinceTwins = 0;
    KeyboardFocus* focus = KeyboardFocus::Of(*r.scene);
    r.targets.clear();
    if (focus) focus->Collect(r.targets);
    r.twins.resize(r.targets.size());
    r.twinned.resize(r.targets.size());
    int focused = -1;
    Button* current = focus && focus->RingShown() ? focus->Focused() : nullptr;
    for (std::size_t i = 0; i < r.targets.size(); ++i) {
        Button& button = *r.targets[i].button;
        r.twins[i] = {KeyboardFocus::NameOf(button), r.targets[i].screen};
        r.twinned[i] = &button;
        if (&button == current) focused = static_cast<int>(i);
    }
    const glm::ivec2 size = r.page->DrawableSize();
    r.access->Sync(r.twins, focused, ScreenReader::ScreenName(*r.scene), ScreenReader::LanguageTag(), size.x,
                   size.y);
}

void End(WebRun& r) {
    if (r.ended) return;
    r.ended = true;
    r.scene->Shutdown();
    emscripten_cancel_main_loop();
    ts_page_says("The game has ended. Reload the page to play again.");
}

// One frame: the page's events, the scene, the waiting decodes, the drawing. `draw` false runs the
// frame only (a notice handled while the page is going away).
void Frame(WebRun& r, bool draw) {
    if (r.ended) return;
    const double now = emscripten_get_now();
    std::vector<PlatformEvent>& events = r.page->TakeEvents();
    const bool otherTab = storageChanged;
    if (otherTab) {
        storageChanged = false;
        TakeOtherTabsSolves(*r.scene);
    }
    const bool asked = AnswerTwins(r);
    if (draw && Idle(r, now, !events.empty() || otherTab || asked)) {
        // The game has come to rest: the twins follow the last frame drawn.
        if (r.framesSinceTwins > 0) SyncTwins(r, true);
        return;
    }
    if (!events.empty()) r.lastInput = now;
    const float step = r.first ? 0.0f : static_cast<float>((now - r.lastFrame) / 1000.0);
    r.lastFrame = now;
    for (const PlatformEvent& e : events)
        if (e.kind == PlatformEvent::Kind::Resized) {
            InputOf(*r.scene).SetScreen(static_cast<int>(e.x), static_cast<int>(e.y), r.page->Dpi());
            TextGraphic::SetTextScale(ts_page_text_scale());  // a changed text size comes with a resize
        }
    InputOf(*r.scene).SetSafeInsets(r.page->SafeInsets());
    r.loop->RunFrame(step, events);
    for (const PlatformEvent& e : r.loop->FrameEvents())
        if (e.kind == PlatformEvent::Kind::KeyDown && e.key == Key::F3) r.renderer->ToggleOverlay();
    if (r.scene->QuitRequested() && !r.scene->IsShutDown()) {
        // A quit never ends the game in a page: it leaves the page, or plays on.
        r.scene->CancelQuit();
        ts_page_leave();
    }
    if (r.loop->Finished()) {
        End(r);
        return;
    }
    const bool keyed = std::any_of(events.begin(), events.end(), [](const PlatformEvent& e) {
        return e.kind == PlatformEvent::Kind::KeyDown;
    });
    SyncTwins(r, keyed || asked);
    if (!draw || r.page->Hidden()) return;
    const double used = emscripten_get_now() - now;
    const double left = std::max(kLeastDecodeMs, kFrameBudgetMs - used);
    Resources::Shared().RunQueuedDecodes(std::chrono::microseconds(static_cast<long long>(left * 1000)));
    r.drawer->Draw(*r.scene, r.page->DrawableSize());
    ts_page_frame(emscripten_get_now() - now, r.first ? 1 : 0);
    if (r.first) {
        r.first = false;
        // The first frame does not wait for the sound; the page lets it be heard on the first touch.
        AudioSystem::Shared().Open();
        // Nor for the soundtrack, which is fetched only now, and decoded by the browser.
        FetchSound(kMusicUrl, MusicArrived);
        r.soundOpened = true;
    }
}

void AnimationFrame(void* data) {
    Frame(*static_cast<WebRun*>(data), true);
}

int Start() {
    std::string why;
    auto page = WebPage::Open(&why);
    if (!page) {
        ts_page_says(("Turnshard cannot run here: " + why + ".").c_str());
        return 1;
    }
    auto renderer = Renderer::Create(&why);
    if (!renderer) {
        ts_page_says(("Turnshard cannot draw here: " + why + ".").c_str());
        return 1;
    }

    const auto store = PreferencePlatform::InstallUserStore();
    if (!store.lasting)
        std::cerr << "turnshard: the browser keeps no storage for this page; progress will not be kept\n";
    ts_page_store_lasting(store.lasting ? 1 : 0);
    // The page lives until it is closed, and with it the store and the notice.
    static PageFailureSink failureSink;
    static std::ostream failureLines(&failureSink);
    static const StoreFailureNotice storeFailureNotice(failureLines);
    ts_page_watch_storage();
    InstallWebServices();
    const int chosen = ts_page_chosen_language();
    UseDeviceLanguage(chosen == 1   ? std::optional(DeviceLanguage::English)
                      : chosen == 2 ? std::optional(DeviceLanguage::Russian)
                                    : std::nullopt);

    Resources& resources = Resources::Shared();
    resources.SetLoadsAtOnce(false);
    std::random_device device;
    const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    auto scene = std::make_unique<Scene>(seed);
    const glm::ivec2 size = page->DrawableSize();
    InputOf(*scene).SetScreen(size.x, size.y, page->Dpi());
    InputOf(*scene).SetSafeInsets(page->SafeInsets());
    TextGraphic::SetTextScale(ts_page_text_scale());

    auto registry = std::make_shared<ComponentRegistry>();
    RegisterGameComponents(*registry);
    RegisterJsonTemplates(resources, registry);
    AudioSystem::Shared().Arriving(kMusicAsset);  // not in the packed assets: it comes after the first frame
    if (auto fault = LoadScene(*scene, "main", *registry, SceneAssets::FromResources())) {
        std::cerr << "turnshard: " << fault->Text() << '\n';
        ts_page_says("Turnshard's files are damaged. Reload the page to fetch them again.");
        return 2;
    }

    // The player's own puzzles and the day's, before the menu's first build asks for their stages.
    InstallWebOwnPuzzles(*scene);
    SetSystemReducedMotion(ts_page_reduced_motion() != 0);
    char address[512];
    ts_page_address(address, sizeof address);
    PlayAddress() = address;
    if (SettingsPanel* settings = InstallSettings(*scene, chosen != 0)) {
        // A longer address than any code is cut, and then refused as too long.
        char given[256];
        if (ts_page_progress_code(given, sizeof given)) {
            const std::string refused = settings->TakeCode(given);
            settings->Open();
            settings->Say(refused.empty() ? LocalizationManager::Shared().GetText("CodeTaken") : refused);
        }
    }

    const LocalizationManager& words = LocalizationManager::Shared();
    ts_page_speaks(words.GetLanguage() == SystemLanguage::Russian ? "ru" : "en",
                   words.GetText("GameTitle").c_str());

    run = new WebRun();
    run->drawer = std::make_unique<SceneDrawer>(*renderer);
    run->renderer = std::move(renderer);
    run->page = std::move(page);
    run->access = std::make_unique<WebAccess>();
    run->scene = std::move(scene);
    // A puzzle the menu does not offer would open on an empty puzzle screen: the page shows the menu.
    int puzzle = ts_page_puzzle();
    if (const auto count = ScenePuzzleCount(*run->scene); count && puzzle >= *count) puzzle = -1;
    run->loop = std::make_unique<FrameLoop>(
        *run->scene,
        FramePlan{.puzzle = puzzle >= 0 ? std::optional(puzzle) : std::nullopt, .openPuzzle = OpenPuzzle});
    // A hidden or closing page may get no frame again: its notices are handled there and then, so
    // that the game saves.
    run->page->OnUrgent([] { Frame(*run, false); });
    run->lastFrame = run->lastInput = emscripten_get_now();
    ts_page_says("");
    emscripten_set_main_loop_arg(&AnimationFrame, run, 0, false);
    return 0;
}

}  // namespace
}  // namespace ts

extern "C" EMSCRIPTEN_KEEPALIVE void ts_web_storage_changed() {
    ts::storageChanged = true;
}

// Module.turnshardLayout() in the page (index.html) calls it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ts_web_layout() {
    static std::string text;
    nlohmann::json out = nlohmann::json::array();
    if (ts::run && ts::run->scene && !ts::run->scene->IsShutDown())
        for (std::size_t i = 0; i < ts::run->scene->RootCount(); ++i)
            ts::Describe(ts::run->scene->Root(i), out);
    text = out.dump();
    return text.c_str();
}

int main() {
    return ts::Start();
}
