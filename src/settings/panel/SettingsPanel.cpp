/*
 * Runs the settings panel: it builds the panel into a scene, cycles the settings as rows are
 * pressed, applies them to the running game and moves progress in and out by code. InstallSettings
 * finds the scene's components, wires the buttons and applies the stored settings once. A press
 * then changes the settings in memory, and Changed stores them, applies them and redraws. Reset
 * and TakeCode work on the store directly, so both save the game in memory first and load it again
 * afterwards. Scene parts are looked up with null checks, so a missing component or label is
 * skipped.
 */
#include "settings/panel/SettingsPanel.h"

#include <algorithm>

#include "flow/ClosenessCue.h"
#include "flow/EffectController.h"
#include "flow/FadeAnimation.h"
#include "flow/TutorialHand.h"
#include "flow/UIManager.h"
#include "look/LocalizationManager.h"
#include "look/LocalizationText.h"
#include "look/SoundController.h"
#include "look/SoundManager.h"
#include "menu/MainScrollView.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerGroup.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceLocale.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "puzzle/SwipeManager.h"
#include "save/SavedGame.h"
#include "settings/ProgressCode.h"
#include "settings/panel/QrPicture.h"
#include "platform/graphics/Texture.h"

namespace ts {

namespace {

constexpr const char* kPanelTemplate = "UI/Settings";
constexpr const char* kButtonTemplate = "UI/SettingsButton";
constexpr const char* kTopBar = "Canvas/Menu/TopBar";
constexpr const char* kCanvas = "Canvas";
// The top bar's title between the style button and the settings button, in canvas units from the
// bar's edges.
constexpr float kTitleLeft = 200;
constexpr float kTitleRight = 344;
constexpr int kTitleFontSize = 80;

// The rows' objects under "Area/Scroll/Content/Rows", in the order of SettingsPanel::Row, and their labels' keys.
constexpr const char* kRowNames[SettingsPanel::kRows] = {"Music",  "Effects",  "Turning", "RelaxedSnap",
                                                         "Cue",    "Motion",   "Language", "Reset"};
// This table, kRowNames and the values in ShowValues are read with the same index, so a new row
// needs an entry at the same place in all three.
constexpr const char* kRowKeys[SettingsPanel::kRows] = {"MusicVolume",   "EffectsVolume", "Turning",
                                                        "RelaxedSnap",   "ClosenessCue",  "ReducedMotion",
                                                        "Language",      "ResetProgress"};

// The style's colours: the panel's background and its words (the menu's own).
constexpr Color kDayBack{0.91f, 0.93f, 0.97f, 1};
constexpr Color kNightBack{0.09f, 0.11f, 0.19f, 1};
constexpr Color kDayWords{0.13f, 0.17f, 0.32f, 1};
constexpr Color kNightWords{0.88f, 0.91f, 0.98f, 1};

// One value for the whole process. Setting it does not touch the scene; it counts from the next
// ApplyMotion on.
bool systemReducedMotion = false;

// The words are in the language of the moment, so text already placed on a label has to be fetched
// again after a language change, as Relabel does.
std::string Words(std::string_view key) {
    return LocalizationManager::Shared().GetText(key);
}

std::string Percent(int percent) {
    return std::to_string(percent) + " %";
}

// Gives null when the root, the object or its Text is missing, so callers can pass a panel that is
// not there.
Text* TextAt(SceneObject* root, std::string_view path) {
    SceneObject* found = root ? root->Find(path) : nullptr;
    return found ? found->GetComponent<Text>() : nullptr;
}

// Pixels of a QR module: a code of 33 modules and its quiet zone is some 400 pixels, about the
// size it is shown at, so that it stays sharp.
constexpr int kQrModuleSide = 10;

// The quick fades' pace where motion is calmed.
constexpr float kCalmFadePace = 2.5f;

// Walks the object and everything below it. Both values are written in either case, so turning
// calm off again restores a moving hand and the pace of 1.
void CalmObjects(SceneObject& object, bool calm) {
    if (TutorialHand* hand = object.GetComponent<TutorialHand>()) hand->Still = calm;
    if (FadeAnimation* fade = object.GetComponent<FadeAnimation>()) fade->Pace = calm ? kCalmFadePace : 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CalmObjects(object.Child(i), calm);
}

void ApplyLocalizationTexts(SceneObject& object) {
    if (LocalizationText* words = object.GetComponent<LocalizationText>()) words->Apply();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ApplyLocalizationTexts(object.Child(i));
}

// The choice System leaves the switch and takes the device's language.
SystemLanguage LanguageOf(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::English:
            return SystemLanguage::English;
        case LanguageChoice::Russian:
            return SystemLanguage::Russian;
        case LanguageChoice::System:
            break;
    }
    return DeviceLocale::Shared().Language();
}

}  // namespace

void SetSystemReducedMotion(bool calm) {
    systemReducedMotion = calm;
}

bool SystemReducedMotion() {
    return systemReducedMotion;
}

bool SettingsPanel::MotionCalmed() const {
    return settings.CalmMotion(systemReducedMotion);
}

// The settings are read from the store first, so changes held only in `settings` are lost here.
// TakeCode relies on this to pick up the settings that a code has just stored.
void SettingsPanel::ApplyAll() {
    settings = GameSettings::Load();
    ApplyPlay();
    ApplyVolumes();
    ApplyLanguage();
    ApplyMotion();
}

void SettingsPanel::ApplyMotion() {
    const bool calm = MotionCalmed();
    if (PuzzleController* c = controller.Get()) c->GlideAfterLift = !calm;
    if (EffectController* e = effects.Get()) e->ShowParticles = !calm;
    Scene& scene = GetScene();
    // Every root is walked, since hands and fades may sit anywhere in the scene.
    for (std::size_t i = 0; i < scene.RootCount(); ++i) CalmObjects(scene.Root(i), calm);
}

void SettingsPanel::ApplyPlay() {
    if (SwipeManager* s = swipe.Get()) s->Sensitivity = settings.TurningScale();
    if (PuzzleController* c = controller.Get()) {
        c->SnapDegrees = settings.SnapDegrees();
        // The body in play holds a snap distance of its own, so it is set beside the controller's;
        // otherwise the change would not reach a puzzle already begun.
        if (PuzzleObject* body = c->Body()) body->SnapDistance = settings.SnapDegrees();
    }
    if (ClosenessCue* c = cue.Get(); c && c->Enabled() != settings.cue) c->SetEnabled(settings.cue);
}

void SettingsPanel::ApplyVolumes() {
    AudioSystem& audio = AudioSystem::Shared();
    // The generation is noted here so that Update sees a difference only after the device has
    // changed again, and does not set the volumes in each frame.
    audioGeneration = audio.Generation();
    const SoundManager* manager = sound.Get();
    // The mixer groups go by the names the sound manager holds, with "Music" and "Effects"
    // standing in when the scene has no manager.
    const std::string music = manager ? manager->mixerMusic : std::string("Music");
    const std::string effects = manager ? manager->mixerEffects : std::string("Effects");
    // The device makes a group on first use at full volume; a volume is set only where it differs.
    if (MixerGroup* group = audio.Group(music); group && (group->Volume() != settings.MusicVolume()))
        group->SetVolume(settings.MusicVolume());
    if (MixerGroup* group = audio.Group(effects); group && (group->Volume() != settings.EffectsVolume()))
        group->SetVolume(settings.EffectsVolume());
}

void SettingsPanel::ApplyLanguage() {
    // A language given on the command line wins over the stored choice for the whole run. The
    // choice can still be changed and stored, but it does not switch the words.
    if (languageFromCommandLine) return;
    LocalizationManager& words = LocalizationManager::Shared();
    const SystemLanguage wanted = LanguageOf(settings.language);
    // Relabelling walks the whole scene and may rebuild the menu, so it is skipped when the
    // language is already the wanted one. Changed comes through here after any setting.
    if (words.GetLanguage() == wanted) return;
    words.UseLanguage(wanted);
    Relabel();
}

void SettingsPanel::Relabel() {
    Scene& scene = GetScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) ApplyLocalizationTexts(scene.Root(i));
    if (MainScrollView* m = menu.Get(); m && m->Object().ActiveInHierarchy()) m->Rebuild();
    // The rows' values and labels are written by code, not only by LocalizationText components, so
    // an open panel fetches them again. A closed one gets them in Open.
    if (IsOpen()) {
        ShowValues();
        ShowCode();
    }
}

void SettingsPanel::Update() {
    // A sound device opened or replaced since (the desktop's opens after the first frame) starts its
    // groups at full volume.
    if (AudioSystem::Shared().Generation() != audioGeneration) ApplyVolumes();
}

bool SettingsPanel::IsOpen() const {
    const SceneObject* p = panel.Get();
    return p && p->ActiveSelf();
}

void SettingsPanel::Open() {
    SceneObject* p = panel.Get();
    if (!p || IsOpen()) return;
    // A reset armed before does not carry over: the question has to be asked anew each time the
    // panel opens.
    resetArmed = false;
    p->SetActive(true);
    // From the top each time.
    if (SceneObject* content = p->Find("Area/Scroll/Content"))
        if (RectTransform* rect = content->GetComponent<RectTransform>()) rect->SetAnchoredPosition({0, 0});
    ColourForStyle();
    ShowValues();
    ShowCode();
    if (Text* status = StatusText()) status->text.clear();
    // The paste button shows only where a clipboard reader has been set.
    if (SceneObject* paste = p->Find("Area/Move/Paste")) paste->SetActive(static_cast<bool>(PanelClipboard()));
}

void SettingsPanel::Close() {
    if (!IsOpen()) return;
    resetArmed = false;
    panel->SetActive(false);
}

Button* SettingsPanel::RowButton(Row row) const {
    SceneObject* p = panel.Get();
    SceneObject* found =
        p ? p->Find(std::string("Area/Scroll/Content/Rows/") + kRowNames[static_cast<int>(row)] + "/Value") : nullptr;
    return found ? found->GetComponent<Button>() : nullptr;
}

Text* SettingsPanel::RowLabel(Row row) const {
    return TextAt(panel.Get(), std::string("Area/Scroll/Content/Rows/") + kRowNames[static_cast<int>(row)] + "/Label");
}

Text* SettingsPanel::RowValue(Row row) const {
    return TextAt(panel.Get(), std::string("Area/Scroll/Content/Rows/") + kRowNames[static_cast<int>(row)] + "/Value/Pill/Label");
}

Text* SettingsPanel::CodeText() const {
    return TextAt(panel.Get(), "Area/Move/Code");
}

Text* SettingsPanel::StatusText() const {
    return TextAt(panel.Get(), "Area/Move/Status");
}

void SettingsPanel::ColourForStyle() {
    const bool night = SavedGame::Shared().GetStyle() == 1;
    SceneObject* p = panel.Get();
    if (!p) return;
    if (Image* back = p->GetComponent<Image>()) back->SetColor(night ? kNightBack : kDayBack);
    const Color words = night ? kNightWords : kDayWords;
    // Colours are set when the panel opens. Titles and labels follow the style, while the values
    // on the pills keep the colour they have.
    for (const char* path : {"Area/Title", "Area/Move/Caption", "Area/Move/Code", "Area/Move/Status"})
        if (Text* text = TextAt(p, path)) text->color = words;
    for (int i = 0; i < kRows; ++i)
        if (Text* label = RowLabel(static_cast<Row>(i))) label->color = words;
}

void SettingsPanel::ShowValues() {
    auto onOff = [](bool on) { return Words(on ? "On" : "Off"); };
    // The order is that of Row, because the index below is cast to it. An armed Reset row changes
    // both its label, to the question, and its value.
    const std::string values[kRows] = {
        Percent(settings.musicPercent),
        Percent(settings.effectsPercent),
        Percent(settings.turningPercent),
        onOff(settings.relaxedSnap),
        onOff(settings.cue),
        Words(settings.motion == MotionChoice::Calm   ? "MotionCalm"
              : settings.motion == MotionChoice::Full ? "MotionFull"
                                                      : "FollowSystem"),
        Words(settings.language == LanguageChoice::English   ? "LanguageEnglish"
              : settings.language == LanguageChoice::Russian ? "LanguageRussian"
                                                             : "FollowSystem"),
        Words(resetArmed ? "ResetSure" : "Reset"),
    };
    for (int i = 0; i < kRows; ++i) {
        const Row row = static_cast<Row>(i);
        if (Text* value = RowValue(row)) value->text = values[i];
        if (Text* label = RowLabel(row))
            label->text = Words(row == Row::Reset && resetArmed ? "ResetQuestion" : kRowKeys[i]);
    }
}

void SettingsPanel::ShowCode() {
    const std::string code = CurrentCode();
    // Two lines of four groups: "TS-XXXX-XXXX-XXXX-XXXX" and the rest.
    if (Text* text = CodeText()) text->text = code.substr(0, 22) + "\n" + code.substr(23);
    SceneObject* qr = panel ? panel->Find("Area/Move/QR") : nullptr;
    Image* image = qr ? qr->GetComponent<Image>() : nullptr;
    if (!image) return;
    // Made again only when the code changed.
    const std::string text = QrTextOfCode(code, PlayAddress());
    // A missing sprite also leads here, so a picture that could not be made is tried again at the
    // next call, even for the same text.
    if (text != qrText || !image->sprite) {
        const auto texture = QrTexture(text, kQrModuleSide);
        image->sprite = texture ? Sprite::Whole(texture) : nullptr;
        qrText = text;
    }
    // Without a picture the whole QR object is hidden, so no empty frame is left. SetActive is
    // called only on a real change.
    if (qr->ActiveSelf() != (image->sprite != nullptr)) qr->SetActive(image->sprite != nullptr);
}

// The reader is shared by the whole process and handed out by reference, so it can be set from
// outside. Until then it is empty, and PasteCode answers as if nothing had been copied.
ClipboardReader& PanelClipboard() {
    static ClipboardReader reader;
    return reader;
}

void SettingsPanel::PasteCode() {
    const ClipboardReader& reader = PanelClipboard();
    // An unset reader and a clipboard without text both end as nullopt and get the same answer.
    // Text that is no code goes on to TakeCode, which says what is wrong with it.
    const std::optional<std::string> text = reader ? reader() : std::nullopt;
    if (!text) {
        Say(Words("CodeNothingCopied"));
        return;
    }
    const std::string refused = TakeCode(*text);
    Say(refused.empty() ? Words("CodeTaken") : refused);
}

// Handed out by reference, so the address built in can be replaced while the game runs. When it is
// empty, the QR code holds the progress code alone.
std::string& PlayAddress() {
    static std::string address = TURNSHARD_PLAY_ADDRESS;
    return address;
}

std::string SettingsPanel::CurrentCode() {
    SavedGame::Shared().SaveGame();  // the puzzles solved this run are in memory until saved
    return ProgressCode::Write(StoredProgress());
}

void SettingsPanel::Changed() {
    // Storing comes first because ShowCode builds the code from the store; the other way round it
    // would show the settings from before the press. ShowValues follows ApplyLanguage so that the
    // words are in the new language.
    settings.Store();
    ApplyPlay();
    ApplyVolumes();
    ApplyLanguage();
    ApplyMotion();
    ShowValues();
    ShowCode();
}

void SettingsPanel::Press(Row row) {
    // Any press disarms the reset, and the old state is kept for the Reset row alone. Pressing
    // Reset, then Music, then Reset therefore asks again instead of erasing.
    const bool wasArmed = resetArmed;
    resetArmed = false;
    switch (row) {
        case Row::Music:
            settings.musicPercent = GameSettings::NextVolume(settings.musicPercent);
            break;
        case Row::Effects:
            settings.effectsPercent = GameSettings::NextVolume(settings.effectsPercent);
            break;
        case Row::Turning:
            settings.turningPercent = GameSettings::NextTurning(settings.turningPercent);
            break;
        case Row::RelaxedSnap:
            settings.relaxedSnap = !settings.relaxedSnap;
            break;
        case Row::Cue:
            settings.cue = !settings.cue;
            break;
        case Row::Motion:
            // Steps through the three enumerators and back: 0, 1, 2, then (2 + 1) % 3 = 0. A
            // fourth choice would need a new divisor here.
            settings.motion = static_cast<MotionChoice>((static_cast<int>(settings.motion) + 1) % 3);
            break;
        case Row::Language:
            settings.language = static_cast<LanguageChoice>((static_cast<int>(settings.language) + 1) % 3);
            break;
        case Row::Reset:
            if (wasArmed) {
                Reset();
            } else {
                resetArmed = true;
                if (Text* status = StatusText()) status->text.clear();
            }
            ShowValues();
            // Returns without Changed, since no setting was touched, and so the line that Reset
            // leaves in the status is not cleared below.
            return;
    }
    if (Text* status = StatusText()) status->text.clear();
    Changed();
}

void SettingsPanel::Say(const std::string& line) {
    if (Text* status = StatusText()) status->text = line;
}

void SettingsPanel::Reset() {
    SavedGame& saved = SavedGame::Shared();
    saved.SaveGame();
    ForgetProgress();
    const int count = menu ? menu->CountItems : Progress::kPuzzles;
    // The game in memory has to match the emptied store before ShowCode runs, because CurrentCode
    // saves the game again and solved puzzles still in memory could return to the store.
    saved.LoadGame(count);
    if (MainScrollView* m = menu.Get()) m->Rebuild();
    ShowCode();
    if (Text* status = StatusText()) status->text = Words("ResetDone");
}

// Returns an empty string when the code was taken, or else the reason in the player's language. A
// refused code returns before anything is saved or merged, so it changes nothing.
std::string SettingsPanel::TakeCode(std::string_view code) {
    const CodeReading reading = ProgressCode::Read(code);
    if (!reading.progress) return Words(ProgressCode::TextKey(reading.fault));
    SavedGame& saved = SavedGame::Shared();
    // Puzzles solved in this run go into the store before the merge, so that they are joined with
    // the code's and survive the load that follows.
    saved.SaveGame();
    MergeProgress(*reading.progress);
    saved.LoadGame(menu ? menu->CountItems : Progress::kPuzzles);
    // The merge has stored the code's settings. Without loading them here, `settings` would keep
    // the old ones and the next press would write those back.
    ApplyAll();
    if (MainScrollView* m = menu.Get()) m->Rebuild();
    if (IsOpen()) {
        ShowValues();
        ShowCode();
    }
    return {};
}

std::shared_ptr<const void> PreloadSettings() {
    Resources& resources = Resources::Shared();
    using Held = std::pair<std::shared_ptr<const ObjectTemplate>, std::shared_ptr<const ObjectTemplate>>;
    // The caller holds both templates through one pointer that hides their type. They stay loaded
    // at least as long as it is kept, and the shared pointer still destroys the pair properly.
    return std::make_shared<Held>(resources.LoadTemplate(kPanelTemplate), resources.LoadTemplate(kButtonTemplate));
}

SettingsPanel* InstallSettings(Scene& scene, bool languageFromCommandLine) {
    UIManager* flow = scene.FindComponent<UIManager>();
    SceneObject* topBar = scene.Find(kTopBar);
    SceneObject* canvas = scene.Find(kCanvas);
    // These checks, and the one for the templates, come before the first object is made, so a null
    // result leaves the scene as it was.
    if (!flow || !topBar || !canvas) return nullptr;
    Resources& resources = Resources::Shared();
    const auto panelTemplate = resources.LoadTemplate(kPanelTemplate);
    const auto buttonTemplate = resources.LoadTemplate(kButtonTemplate);
    if (!panelTemplate || !buttonTemplate) return nullptr;

    // The component lives on an object of its own and not on the panel. Close deactivates the
    // panel, and the component must go on watching the sound device in Update.
    SettingsPanel& settings = scene.CreateObject("Settings").AddComponent<SettingsPanel>();
    settings.flow = flow;
    settings.swipe = scene.FindComponent<SwipeManager>();
    settings.controller = scene.FindComponent<PuzzleController>();
    settings.cue = scene.FindComponent<ClosenessCue>();
    settings.sound = scene.FindComponent<SoundManager>();
    settings.menu = scene.FindComponent<MainScrollView>();
    settings.effects = scene.FindComponent<EffectController>();
    settings.languageFromCommandLine = languageFromCommandLine;

    SceneObject& button = buttonTemplate->Instantiate(scene, topBar);
    // Three buttons leave the centred title no room: it moves to the left, after the style button,
    // a little smaller, and ends before the settings button.
    if (SceneObject* title = topBar->Find("Title")) {
        if (RectTransform* rect = title->GetComponent<RectTransform>()) {
            rect->SetAnchors({0, 0}, {1, 1});
            // With anchors stretched over the bar, the size is relative to it: -(200 + 344) = -544
            // leaves out both margins. The shift of (200 - 344) / 2 = -72 then puts 200 units on
            // the left and 344 on the right, given a centred pivot.
            rect->SetSizeDelta({-(kTitleLeft + kTitleRight), rect->SizeDelta().y});
            rect->SetAnchoredPosition({(kTitleLeft - kTitleRight) / 2, rect->AnchoredPosition().y});
        }
        if (Text* text = title->GetComponent<Text>()) {
            text->alignment = TextAnchor::MiddleLeft;
            text->fontSize = std::min(text->fontSize, kTitleFontSize);
        }
    }
    SceneObject& panel = panelTemplate->Instantiate(scene, canvas);
    panel.SetActive(false);
    // The template cannot name its own parts: the scroll view's content, and the pills that show
    // the presses of their larger, finger-sized buttons.
    if (SceneObject* scroll = panel.Find("Area/Scroll"))
        if (ScrollRect* view = scroll->GetComponent<ScrollRect>())
            if (SceneObject* content = scroll->Find("Content")) view->content = content->GetComponent<RectTransform>();
    auto pointAtPill = [](SceneObject* holder) {
        Button* button = holder ? holder->GetComponent<Button>() : nullptr;
        SceneObject* pill = holder ? holder->Find("Pill") : nullptr;
        if (button && pill) button->targetGraphic = pill->GetComponent<Image>();
    };
    for (int i = 0; i < SettingsPanel::kRows; ++i)
        pointAtPill(panel.Find(std::string("Area/Scroll/Content/Rows/") + kRowNames[i] + "/Value"));
    pointAtPill(panel.Find("Area/Move/Paste"));
    // This has to be set before the loop over the rows below, because RowButton looks the buttons
    // up through the panel.
    settings.panel = &panel;
    // The listeners hold this reference and not a bare pointer, and test it at each press, since a
    // button or the flow may still call them after the component is gone.
    Ref<SettingsPanel> self(&settings);
    if (Button* open = button.GetComponent<Button>()) {
        settings.openButton = open;
        open->onClick.AddListener([self] {
            if (SettingsPanel* s = self.Get()) {
                SoundController::Shared().Click();
                s->Open();
            }
        });
    }
    if (SceneObject* close = panel.Find("Area/Close"))
        if (Button* press = close->GetComponent<Button>())
            press->onClick.AddListener([self] {
                if (SettingsPanel* s = self.Get()) {
                    SoundController::Shared().Click();
                    s->Close();
                }
            });
    for (int i = 0; i < SettingsPanel::kRows; ++i) {
        const auto row = static_cast<SettingsPanel::Row>(i);
        if (Button* press = settings.RowButton(row))
            press->onClick.AddListener([self, row] {
                if (SettingsPanel* s = self.Get()) {
                    s->Press(row);
                    SoundController::Shared().Click();  // after the change: heard at the new volume
                }
            });
    }
    if (SceneObject* paste = panel.Find("Area/Move/Paste"))
        if (Button* press = paste->GetComponent<Button>())
            press->onClick.AddListener([self] {
                if (SettingsPanel* s = self.Get()) {
                    SoundController::Shared().Click();
                    s->PasteCode();
                }
            });
    // Back closes an open panel and answers true. With the panel closed or gone it answers false
    // and does nothing.
    flow->BackTaker = [self] {
        SettingsPanel* s = self.Get();
        if (!s || !s->IsOpen()) return false;
        s->Close();
        return true;
    };
    // Applied last, when the references are set and the new objects are in the scene, so that a
    // change of language or of motion reaches the panel and its button too.
    settings.ApplyAll();
    return &settings;
}

}  // namespace ts
