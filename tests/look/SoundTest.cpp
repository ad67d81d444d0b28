// The game's sound: the facade and its stored setting, the scene's sound manager with its four
// sources, the sound button, and the shipped scene, whose manager must register before the flow
// asks for the start sound and the music. Audio runs on SDL's dummy driver: sources really play,
// nobody hears them, and audio time is the fake clock of AudioSystem::Update.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "look/DayNightButton.h"
#include "look/SoundButton.h"
#include "look/SoundController.h"
#include "look/SoundManager.h"
#include "menu/ItemScrollView.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerGroup.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

// Requests go from the SoundController singleton to the SoundManager of the scene, which makes its
// sources and registers when it starts, so a frame must pass between adding a manager and asking
// it for a sound. Fresh() builds each run: new singletons, a store in memory, the silent device
// and an empty scene. Run() then moves scene and audio in equal steps, which makes delays, fades
// and positions repeatable. The Sound tests use a manager filled by hand with round numbers, while
// the ShippedSound tests load the real scene and press its buttons.
constexpr float kFrame = 1.0f / 60;

class Sound : public ::testing::Test {
protected:
    void SetUp() override { Fresh(std::nullopt); }
    void TearDown() override {
        // The scene goes before the singletons, so that its components do not outlive the audio
        // system and the controller they work with.
        if (scene) scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
    }

    // A new run: fresh singletons on an open (silent) device, the store holding `stored` under "sound".
    void Fresh(std::optional<int> stored, const std::vector<PreferenceEntry>& keep = {}) {
        // The case loops call Fresh again within one test, so the scene of the run before is taken
        // down first. Managers and sources obtained from it are not to be used after this.
        if (scene) scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
        auto store = std::make_unique<MemoryPreferenceStore>();
        for (const auto& entry : keep) store->SetText(entry.name, entry.value);
        PreferencePlatform::Install(std::move(store), "sound-test");
        // Written once the store is installed, and after the kept entries, so a given value would
        // win over a kept one. With nullopt nothing is written, which is the state of a first run.
        if (stored) SPlayerPrefs::SetInt(SaveKeys::Sound, *stored);
        // SDL looks at this variable when the audio is opened, so it has to be set before Open().
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
        AudioSystem::Shared().Open();
        // Confirms that the dummy driver is the one that was opened before anything relies on it.
        ASSERT_EQ(AudioSystem::Shared().Device().Output(), AudioOutput::Silent);
        scene = std::make_unique<Scene>(1);
    }

    // A manager with the shipped clips on an object of its own; it starts in the next frame.
    SoundManager& AddManager() {
        // The fields below are filled in after the component is added but before a frame runs; the
        // manager builds its sources from them when it starts.
        auto& manager = scene->CreateObject("Sound").AddComponent<SoundManager>();
        AudioSystem& audio = AudioSystem::Shared();
        manager.mixerMusic = "Music";
        manager.mixerEffects = "Effects";
        manager.Back = audio.LoadClip("Audio/music");
        // The four volumes all differ, so a source that was given another's volume is noticed.
        manager.BackVolume = 0.5f;
        manager.BackDelay = 1;
        manager.Click = audio.LoadClip("Audio/click");
        manager.clickVolume = 0.6f;
        manager.StartApp = audio.LoadClip("Audio/start");
        manager.StartAppVolume = 0.7f;
        manager.CompletePuzzle = audio.LoadClip("Audio/complete");
        manager.CompletePuzzleVolume = 0.8f;
        return manager;
    }

    // Frames and audio advance together, as the app runs them.
    void Run(float seconds) {
        // Stopping 1e-4 s short keeps rounding in `t` from adding a frame: Run(kFrame) makes
        // exactly one step, since after it `t` is no longer below kFrame - 1e-4.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            scene->RunFrame(kFrame);
            AudioSystem::Shared().Update(kFrame);
        }
    }

    // The four sources, then the cues' where the scene gives them sounds (the shipped scene does).
    static std::vector<AudioSource*> Sources(const SoundManager& m) {
        // The order is relied on as an index: 0 music, 1 click, 2 start, 3 completion.
        std::vector<AudioSource*> sources{m.BackSource(), m.ClickSource(), m.StartAppSource(),
                                          m.CompletePuzzleSource()};
        // A manager from AddManager has no clips for these two, so their sources are null and the
        // list has four entries; in the shipped scene it has six.
        for (AudioSource* cue : {m.CloseSource(), m.NudgeSource()})
            if (cue) sources.push_back(cue);
        return sources;
    }

    std::unique_ptr<Scene> scene;
};

TEST_F(Sound, TheStoredSettingIsReadOnceAndTheFourSourcesAreMadeInOrderMutedWhenOff) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // Only an absent value and 1 mean on. Any other number, such as 7 or -1, counts as off.
    for (const Case c :
         {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{7, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        Fresh(c.stored);
        SoundManager& manager = AddManager();
        EXPECT_EQ(SoundController::Shared().GetSoundEnable(), c.on);
        // The store now says the opposite of what was read. An answer that follows it would show
        // that the setting is read on each call.
        SPlayerPrefs::SetInt(SaveKeys::Sound, c.on ? 0 : 1);
        EXPECT_EQ(SoundController::Shared().GetSoundEnable(), c.on) << "read once, on first use";
        // The sources are made in this frame, so they are asked for only after it.
        scene->RunFrame(kFrame);

        const auto sources = Sources(manager);
        const std::vector<std::shared_ptr<AudioClip>> clips{manager.Back, manager.Click, manager.StartApp,
                                                            manager.CompletePuzzle};
        // Listed in the order of Sources(), as are the clips above, so one index compares all
        // three.
        const std::vector<float> volumes{0.5f, 0.6f, 0.7f, 0.8f};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(sources[i], nullptr) << "music, click, start, completion";
            EXPECT_EQ(&sources[i]->Object(), &manager.Object()) << "on the manager's own object";
            EXPECT_EQ(sources[i]->Clip(), clips[i]);
            EXPECT_FLOAT_EQ(sources[i]->Volume(), volumes[i]);
            ASSERT_NE(sources[i]->OutputGroup(), nullptr);
            EXPECT_EQ(sources[i]->OutputGroup()->Name(), i == 0 ? "Music" : "Effects");
            EXPECT_EQ(sources[i]->Loop(), i == 0) << "only the music loops";
            EXPECT_FALSE(sources[i]->PlayOnAwake());
            EXPECT_FALSE(sources[i]->IsPlaying()) << "nothing sounds by itself";
            EXPECT_EQ(sources[i]->Mute(), !c.on);
        }
    }
}

// Each case has a run of its own, so a source found playing was started by that call and not by
// the one before.
TEST_F(Sound, EachCallPlaysItsOwnSourceAndTheMusicWaitsForItsDelay) {
    struct Case {
        const char* name;
        std::function<void()> call;
        int source;  // index in Sources()
        float wait;  // before it sounds
    };
    const std::vector<Case> cases{
        {"Back", [] { SoundController::Shared().Back(); }, 0, 1.0f},
        {"Click", [] { SoundController::Shared().Click(); }, 1, 0},
        {"StartApp", [] { SoundController::Shared().StartApp(); }, 2, 0},
        {"CompletePuzzle", [] { SoundController::Shared().CompletePuzzle(); }, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(std::nullopt);
        SoundManager& manager = AddManager();
        scene->RunFrame(kFrame);
        c.call();
        const auto sources = Sources(manager);
        // The music's delay is 1 s: after 0.9 s it must still be silent, and 0.2 s later, at 1.1
        // s, it must play. The effects have no delay and are checked without letting any time
        // pass.
        if (c.wait > 0) {
            Run(c.wait - 0.1f);
            EXPECT_FALSE(sources[c.source]->IsPlaying()) << "not before the delay";
            Run(0.2f);
        }
        // The other three sources are checked as well, so a call that starts more than its own
        // sound fails.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sources[i]->IsPlaying(), i == c.source) << i;
    }
}

TEST_F(Sound, AnEffectAskedForAgainRestartsInsteadOfOverlapping) {
    SoundManager& manager = AddManager();
    scene->RunFrame(kFrame);
    SoundController::Shared().CompletePuzzle();
    // Only audio time moves here, by 6 * 0.05 = 0.3 s, the position expected below.
    for (int i = 0; i < 6; ++i) AudioSystem::Shared().Update(0.05f);
    ASSERT_TRUE(manager.CompletePuzzleSource()->IsPlaying());
    EXPECT_NEAR(manager.CompletePuzzleSource()->Time(), 0.3f, 1e-3);
    SoundController::Shared().CompletePuzzle();
    // No audio time passes between the request and this check, so the position is exactly 0.
    EXPECT_EQ(manager.CompletePuzzleSource()->Time(), 0.0f) << "the one source starts over";
    SoundController::Shared().Click();
    EXPECT_TRUE(manager.CompletePuzzleSource()->IsPlaying()) << "different effects sound together";
}

TEST_F(Sound, MusicStartedWithSoundOffRunsSilentlyAndIsHeardMidClipWhenSwitchedOn) {
    Fresh(0);
    SoundManager& manager = AddManager();
    scene->RunFrame(kFrame);
    SoundController::Shared().Back();
    // The delay takes 1 s of the 2 s, so the music has played for about 1 s, which the check for
    // more than 0.9 s allows for.
    Run(2.0f);
    AudioSource& music = *manager.BackSource();
    ASSERT_TRUE(music.IsPlaying()) << "the music starts, muted";
    EXPECT_TRUE(music.Mute());
    // Kept to show that the switch below leaves the position alone.
    const float reached = music.Time();
    EXPECT_GT(reached, 0.9f);

    SoundController::Shared().SetSound();
    // The fallback of -5 is neither setting, so a value that was never stored cannot pass for one.
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Sound, -5), 1);
    for (AudioSource* source : Sources(manager)) EXPECT_FALSE(source->Mute());
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), reached, 1e-3) << "unmuting neither stops nor rewinds";
    // Half a second more must move the position on by the same half second, so the music goes on
    // from where it was.
    Run(0.5f);
    EXPECT_NEAR(music.Time(), reached + 0.5f, 0.05f);

    SoundController::Shared().SetSound();
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Sound, -5), 0);
    EXPECT_TRUE(music.Mute());
    EXPECT_TRUE(music.IsPlaying()) << "muting neither stops nor pauses";
}

// There are two ways to be without a manager: none was ever made, or one registered and was then
// destroyed. In the second the controller must not reach for the old one.
TEST_F(Sound, WithoutALiveManagerEveryRequestIsSkippedAndTheSettingStillToggles) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed manager" : "no manager yet");
        Fresh(std::nullopt);
        SoundController& sound = SoundController::Shared();
        if (destroyed) {
            SoundManager& manager = AddManager();
            scene->RunFrame(kFrame);
            scene->Destroy(manager);
            // The frame lets the removal go through before the requests are made.
            scene->RunFrame(kFrame);
        }
        sound.Back();
        sound.Click();
        sound.StartApp();
        sound.CompletePuzzle();
        // The setting starts as on, so the first toggle stores 0 and the second 1, with no manager
        // there to mute.
        sound.SetSound();
        EXPECT_FALSE(sound.GetSoundEnable());
        EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Sound, -5), 0);
        sound.SetSound();
        EXPECT_TRUE(sound.GetSoundEnable());
        EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Sound, -5), 1);
        // Runs past the music's delay of 1 s, so a request that had been kept waiting would come
        // due here.
        Run(1.5f);
    }
}

TEST_F(Sound, TheMusicFadesInDucksUnderTheCompletionAndDipsWhileTheScreenChanges) {
    SoundManager& manager = AddManager();
    // Round values that make the levels easy to work out: a fade of 2 s, a glide of 0.5 s, half
    // the level under the completion, and 0.6 for 1 s while the screen changes.
    manager.BackFadeIn = 2;
    manager.BackGlide = 0.5f;
    manager.BackDuck = 0.5f;
    manager.BackCurtain = 0.6f;
    manager.BackCurtainSeconds = 1;
    scene->RunFrame(kFrame);
    SoundController& sound = SoundController::Shared();
    sound.Back();
    // One frame past the delay, so the music has started but has hardly begun to rise.
    Run(manager.BackDelay + kFrame);
    AudioSource& music = *manager.BackSource();
    ASSERT_TRUE(music.IsPlaying());
    EXPECT_LT(music.Gain(), 0.01f) << "it starts from silence";
    // One second of the two is half the fade, and the gain is the square of that: 0.5 * 0.5 =
    // 0.25.
    Run(1.0f);
    EXPECT_NEAR(music.Gain(), 0.25f, 0.03f) << "half way, on the square";
    // About 2.1 s after the start the fade of 2 s is over.
    Run(1.1f);
    EXPECT_FLOAT_EQ(music.Gain(), 1.0f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.5f) << "the designer's volume stays as set";

    sound.CompletePuzzle();
    // Longer than the glide of 0.5 s, so the gain has settled at the duck level.
    Run(0.6f);
    EXPECT_FLOAT_EQ(music.Gain(), 0.5f) << "ducked under the completion sound";
    // With the 0.6 s above, this is more than the clip's whole length, so the completion has ended
    // and the music may rise again.
    Run(manager.CompletePuzzleSource()->Clip()->Length());
    EXPECT_FALSE(manager.CompletePuzzleSource()->IsPlaying());
    Run(0.6f);
    EXPECT_FLOAT_EQ(music.Gain(), 1.0f) << "back up once it has sounded";

    sound.ChangeScreen();
    // The glide covers a full step of 1 in 0.5 s, so 0.1 s takes 0.1 / 0.5 = 0.2 off the gain:
    // from 1.0 to about 0.8.
    Run(0.1f);
    EXPECT_NEAR(music.Gain(), 0.8f, 0.05f) << "gliding down, not jumping";
    // 0.75 s after the change the gain has arrived at 0.6 and is held there, as the dip lasts 1 s.
    Run(0.65f);
    EXPECT_FLOAT_EQ(music.Gain(), 0.6f);
    // Now 1.65 s have passed. The dip ended at 1 s, and the way up from 0.6 to 1.0 needs only 0.4
    // * 0.5 = 0.2 s.
    Run(0.9f);
    EXPECT_FLOAT_EQ(music.Gain(), 1.0f) << "up again on the new screen";

    sound.ChangeScreen();
    // Stops in the middle of the dip, to show that the mute does not depend on where the gain
    // stands. No frame runs between the toggles and their checks.
    Run(0.3f);
    sound.SetSound();
    EXPECT_TRUE(music.Mute()) << "switching sound off waits for no fade";
    sound.SetSound();
    EXPECT_FALSE(music.Mute());
    EXPECT_TRUE(music.IsPlaying());
}

// AddManager sets the delay but no fade, duck or dip, so a scene that leaves those fields out must
// hear the music at its full level throughout.
TEST_F(Sound, LeftAtTheirDefaultsTheMusicLevelsNeverMove) {
    SoundManager& manager = AddManager();
    scene->RunFrame(kFrame);
    SoundController& sound = SoundController::Shared();
    sound.Back();
    Run(manager.BackDelay + kFrame);
    AudioSource& music = *manager.BackSource();
    ASSERT_TRUE(music.IsPlaying());
    // The first step does nothing and watches the plain start of the music; the other two are the
    // events that could lower it.
    for (const auto& step : std::vector<std::function<void()>>{[] {}, [&] { sound.CompletePuzzle(); },
                                                                [&] { sound.ChangeScreen(); }}) {
        step();
        // Looked at after each of 30 frames, half a second in all, so even a short dip would be
        // caught.
        for (int i = 0; i < 30; ++i) {
            Run(kFrame);
            ASSERT_FLOAT_EQ(music.Gain(), 1.0f);
        }
    }
}

TEST_F(Sound, MusicArrivingLateStartsWhenItComesIfItWasAskedForAndFadesInFromThere) {
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked for before" : "not asked for");
        Fresh(std::nullopt);
        AudioSystem& audio = AudioSystem::Shared();
        audio.SetSteppedDecoding(true);
        // Must come before AddManager, which loads the clip: announced as arriving, it is handed
        // out as a pending clip.
        audio.Arriving("Audio/music");  // as the browser's page, which fetches it after the first frame
        SoundManager& manager = AddManager();
        manager.BackFadeIn = 1;
        ASSERT_TRUE(manager.Back && manager.Back->Pending());
        scene->RunFrame(kFrame);
        if (asked) SoundController::Shared().Back();
        // Half a second past the delay, so it is the absent clip and no longer the delay that
        // keeps the music silent.
        Run(manager.BackDelay + 0.5f);
        AudioSource& music = *manager.BackSource();
        EXPECT_FALSE(music.IsPlaying()) << "nothing to play yet";

        audio.Arrived("Audio/music");
        // The file has arrived and its decoding is finished at a moment the test chooses; the
        // frames after this let the manager notice.
        audio.FinishDecodes();
        Run(2 * kFrame);
        ASSERT_TRUE(music.Clip());
        EXPECT_FALSE(music.Clip()->Pending()) << "the decoded soundtrack took the stand-in's place";
        // A length of over three minutes shows that the clip holds the real soundtrack.
        EXPECT_GT(music.Clip()->Length(), 180.0f);
        // Arrival alone starts nothing: the music plays only if Back() was called while the clip
        // was still pending.
        EXPECT_EQ(music.IsPlaying(), asked);
        EXPECT_TRUE(music.Loop());
        if (!asked) continue;
        EXPECT_LT(music.Time(), 0.1f) << "from its beginning";
        EXPECT_LT(music.Gain(), 0.01f) << "it fades in from where it arrives";
        // The fade of 1 s is counted from the arrival. Counted from the request it would already
        // have been over when the music began.
        Run(1.1f);
        EXPECT_FLOAT_EQ(music.Gain(), 1.0f);
    }
}

// The shipped scene: assets/Scenes/main.json with the game's component kinds.
class ShippedSound : public Sound {
protected:
    // Loads the scene with a registry of its own: a kind may be registered only once in one.
    void Load() {
        // The registry is held by the fixture as well as by the template loader, and a second Load
        // in the same test replaces it with a new one.
        registry = std::make_shared<ComponentRegistry>();
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
        InputOf(*scene).SetScreen(1080, 1920, 0);
        const auto error = LoadScene(*scene, "main", *registry, SceneAssets::FromResources());
        ASSERT_FALSE(error) << error->Text();
    }
    // Looked up on each call, so after the scene is loaded again it gives the new manager.
    SoundManager& Manager() {
        SceneObject* object = scene->Find("Sound");
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<SoundManager>();
    }
    SceneObject& ButtonObject() {
        SceneObject* object = scene->Find("Canvas/Menu/TopBar/SoundButton");
        EXPECT_NE(object, nullptr);
        return *object;
    }
    const std::shared_ptr<Sprite>& Icon() {
        return scene->Find("Canvas/Menu/TopBar/SoundButton/Icon")->GetComponent<Image>()->sprite;
    }
    // Fires the button's event directly, with no pointer, hit test or state tint in between.
    void Press() { ButtonObject().GetComponent<Button>()->onClick.Invoke(); }

    std::shared_ptr<ComponentRegistry> registry;
};

TEST_F(ShippedSound, TheManagerRegistersBeforeTheFlowStartsSoTheStartSoundAndMusicPlay) {
    struct Case {
        bool tutorialPlayed;
        std::optional<int> stored;
    };
    for (const Case c : {Case{false, std::nullopt}, Case{true, std::nullopt}, Case{true, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << "tutorial played " << c.tutorialPlayed << ", stored " << (c.stored ? *c.stored : 99));
        Fresh(c.stored);
        // The flag sends the flow down its other way in; the start sound and the music are
        // expected on both.
        if (c.tutorialPlayed) SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
        Load();
        // A request without a registered manager is skipped and not repeated, so the start sound
        // playing after this one frame shows that the manager had started before the flow asked.
        scene->RunFrame(kFrame);
        SoundManager& manager = Manager();
        ASSERT_NE(manager.StartAppSource(), nullptr) << "the manager has started";
        EXPECT_TRUE(manager.StartAppSource()->IsPlaying()) << "the flow's start sound reached the manager";
        // Comparing an empty optional with 0 gives false, so a run with nothing stored is expected
        // to be unmuted.
        EXPECT_EQ(manager.StartAppSource()->Mute(), c.stored == 0);
        EXPECT_FALSE(manager.BackSource()->IsPlaying());
        Run(manager.BackDelay + 0.1f);
        EXPECT_TRUE(manager.BackSource()->IsPlaying()) << "the music follows after its delay";
        EXPECT_EQ(manager.BackSource()->Mute(), c.stored == 0);
        EXPECT_EQ(manager.BackSource()->Clip()->assetPath, "Audio/music");
        EXPECT_EQ(manager.ClickSource()->Clip()->assetPath, "Audio/click");
        EXPECT_EQ(manager.StartAppSource()->Clip()->assetPath, "Audio/start");
        EXPECT_EQ(manager.CompletePuzzleSource()->Clip()->assetPath, "Audio/complete");
        // The cues of the moment of play have sounds of their own, muted with the rest.
        ASSERT_TRUE(manager.CloseSource() && manager.NudgeSource());
        EXPECT_EQ(manager.CloseSource()->Clip()->assetPath, "Audio/close");
        EXPECT_EQ(manager.NudgeSource()->Clip()->assetPath, "Audio/nudge");
        EXPECT_EQ(manager.CloseSource()->Mute(), c.stored == 0);
        EXPECT_EQ(manager.NudgeSource()->Mute(), c.stored == 0);
    }
}

TEST_F(ShippedSound, TheButtonSwitchesTheSettingTheMuteAndItsIconAndClicksOnlyWhenSwitchedOn) {
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    Load();
    Run(0.1f);
    SoundButton* button = ButtonObject().GetComponent<SoundButton>();
    ASSERT_NE(button, nullptr);
    SoundManager& manager = Manager();
    ASSERT_TRUE(button->SpriteSoundOn && button->SpriteSoundOff);
    EXPECT_EQ(Icon(), button->SpriteSoundOn) << "first run: sound on";

    struct Step {
        int stored;
        bool on;
    };
    // Nothing is stored at first, which means on, so the first press switches off and the next
    // ones alternate.
    for (const Step s : {Step{0, false}, Step{1, true}, Step{0, false}}) {
        SCOPED_TRACE(s.stored);
        // Stopped before the press, so a click found playing afterwards came from this press.
        manager.ClickSource()->Stop();
        Press();
        EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Sound, -5), s.stored);
        EXPECT_EQ(SoundController::Shared().GetSoundEnable(), s.on);
        EXPECT_EQ(Icon(), s.on ? button->SpriteSoundOn : button->SpriteSoundOff);
        // After a press that switches sound off, the click source still plays below but is muted,
        // so a click is heard only when sound is switched on.
        for (AudioSource* source : Sources(manager)) EXPECT_EQ(source->Mute(), !s.on);
        EXPECT_TRUE(manager.ClickSource()->IsPlaying()) << "the click comes after the toggle";
    }
}

// Audio time stands still between the presses, so a click once played would still be playing: each
// press is seen to click on the click source stopped before it.
TEST_F(ShippedSound, ATileAndTheStyleButtonClickOnEveryPress) {
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    Load();
    Run(0.1f);
    AudioSource& click = *Manager().ClickSource();
    const auto* style = scene->FindComponent<DayNightButton>();
    const auto* tile = scene->FindComponent<ItemScrollView>();
    ASSERT_TRUE(style && tile);
    const struct {
        const char* what;
        Button* button;
    } cases[] = {{"the style button", style->Object().GetComponent<Button>()},
                 {"a tile", tile->Object().GetComponent<Button>()}};
    for (const auto& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.what;
        // The second press catches a handler that clicks only once.
        for (int press = 1; press <= 2; ++press) {
            click.Stop();
            c.button->onClick.Invoke();
            EXPECT_TRUE(click.IsPlaying()) << c.what << ", press " << press;
        }
    }
}

TEST_F(ShippedSound, TheSettingHoldsForTheNextSceneAndTheNextRun) {
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    Load();
    Run(0.1f);
    Press();  // off
    ASSERT_FALSE(SoundController::Shared().GetSoundEnable());

    // The same run, the scene loaded again: the facade keeps the setting, the new manager registers.
    scene->Shutdown();
    // The singletons are kept, so the controller still holds "off" and the new manager and button
    // must take it over when they start.
    scene = std::make_unique<Scene>(2);
    Load();
    Run(0.1f);
    EXPECT_EQ(Icon(), ButtonObject().GetComponent<SoundButton>()->SpriteSoundOff);
    for (AudioSource* source : Sources(Manager())) EXPECT_TRUE(source->Mute());
    EXPECT_TRUE(Manager().StartAppSource()->IsPlaying()) << "the start sound reached the new manager, muted";

    // The next run: only the store is kept.
    Fresh(std::nullopt, PreferencePlatform::Store().Entries());
    // Fresh was given no value of its own, so the setting can only come from the kept entries,
    // where the press above left 0. The tutorial flag comes along with them.
    Load();
    Run(0.1f);
    EXPECT_FALSE(SoundController::Shared().GetSoundEnable());
    EXPECT_EQ(Icon(), ButtonObject().GetComponent<SoundButton>()->SpriteSoundOff);
    for (AudioSource* source : Sources(Manager())) EXPECT_TRUE(source->Mute());
    // Pressing stores 1, so the toggle started from the setting that was kept; from the default of
    // on it would have stored 0.
    Press();
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Sound, -5), 1);
    EXPECT_EQ(Icon(), ButtonObject().GetComponent<SoundButton>()->SpriteSoundOn);
}

TEST_F(ShippedSound, TheShippedMusicFadesInAndDucksALittleUnderTheCompletion) {
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    Load();
    SoundManager& manager = Manager();
    // The waiting times come from the scene's own values, so retuning the delay, fade or glide
    // does not break the test. Only the bounds on the gain are fixed here.
    Run(manager.BackDelay + 0.1f);
    AudioSource& music = *manager.BackSource();
    ASSERT_TRUE(music.IsPlaying());
    EXPECT_LT(music.Gain(), 0.1f) << "no hard start";
    Run(manager.BackFadeIn);
    EXPECT_FLOAT_EQ(music.Gain(), 1.0f);
    SoundController::Shared().CompletePuzzle();
    // The glide has ended by then, so the check sees the settled duck level.
    Run(manager.BackGlide + 0.1f);
    EXPECT_GT(music.Gain(), 0.4f) << "a little, not away";
    EXPECT_LT(music.Gain(), 0.9f);
}

// The play test above depends on this order. Here it is checked by itself, without running a
// frame, so a moved object is named as the cause.
TEST_F(ShippedSound, TheSoundObjectComesBeforeTheFlowInTheScene) {
    Load();
    // -1 marks an object that was not found, which fails the checks below before the two positions
    // are compared.
    int sound = -1, flow = -1;
    for (std::size_t i = 0; i < scene->RootCount(); ++i) {
        if (scene->Root(i).Name() == "Sound") sound = static_cast<int>(i);
        if (scene->Root(i).Name() == "Flow") flow = static_cast<int>(i);
    }
    ASSERT_GE(sound, 0);
    ASSERT_GE(flow, 0);
    EXPECT_LT(sound, flow);
}

}  // namespace
}  // namespace ts
