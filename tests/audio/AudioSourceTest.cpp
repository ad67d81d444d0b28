// The AudioSource component on the game's audio device: shipped clips load by path, nothing plays
// on wake unless asked, switching the object off stops the sound, and without a device it is quiet.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerGroup.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"

namespace ts {
namespace {

// Opens the shared audio system on the dummy driver with the shipped assets as root. Each test
// starts from fresh singletons, so no device, clip or group comes over from the one before.
struct AudioSourceComponent : ::testing::Test {
    AudioSourceComponent() {
        // The reset comes first: done later it would throw away the root and the device set below.
        Singletons::ResetAll();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        AudioSystem::Shared().Open();
    }
    ~AudioSourceComponent() override {
        // The scene has to go before the reset, while the audio system its sources use still
        // exists. Left to the member's own destruction it would go after this body, too late.
        scene.reset();
        Singletons::ResetAll();
    }
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(AudioSourceComponent, ShippedClipsLoadByPathAndMissingOnesGiveNone) {
    for (const char* path : {"Audio/click", "Audio/start", "Audio/complete", "Audio/music"}) {
        auto clip = AudioSystem::Shared().LoadClip(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_GT(clip->Length(), 0.0f);
        EXPECT_EQ(clip->assetPath, path);
        // The first clip is still held here, which is what makes the second load return the same
        // object.
        EXPECT_EQ(AudioSystem::Shared().LoadClip(path), clip) << "a clip in use is not decoded again";
    }
    EXPECT_FALSE(AudioSystem::Shared().LoadClip("Audio/none"));
    EXPECT_FALSE(AudioSystem::Shared().LoadClip("../etc/passwd"));
}

TEST_F(AudioSourceComponent, PlaysOnlyWhenAskedAndStopsWhenItsObjectIsSwitchedOff) {
    SceneObject& o = scene->CreateObject("sound");
    auto& quiet = o.AddComponent<AudioSource>();
    quiet.SetClip(AudioSystem::Shared().LoadClip("Audio/complete"));
    EXPECT_FALSE(quiet.IsPlaying()) << "no play on wake by default";

    SceneObject& m = scene->CreateObject("music");
    // The object is off during the setup, so switching it on is the wake that finds clip, loop and
    // play on awake all in place.
    m.SetActive(false);
    auto& music = m.AddComponent<AudioSource>();
    music.SetClip(AudioSystem::Shared().LoadClip("Audio/music"));
    music.SetLoop(true);
    music.SetPlayOnAwake(true);
    music.SetOutputGroup(AudioSystem::Shared().Group("Music"));
    m.SetActive(true);
    scene->RunFrame(0.1f);
    EXPECT_TRUE(music.IsPlaying());

    quiet.Play();
    quiet.SetMute(true);
    // No scene frame runs in this loop: five updates of 0.1 s alone bring the position to 0.5.
    for (int i = 0; i < 5; ++i) AudioSystem::Shared().Update(0.1f);
    EXPECT_TRUE(quiet.IsPlaying()) << "muted, still running";
    EXPECT_NEAR(quiet.Time(), 0.5f, 1e-3);
    quiet.Play();
    EXPECT_EQ(quiet.Time(), 0.0f) << "play restarts";

    // Nobody calls Stop; switching the object off is enough, even for a looping source.
    m.SetActive(false);
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioSourceComponent, WithoutADeviceNothingPlaysAndNothingFails) {
    // Takes away the device that the fixture opened.
    AudioSystem::Shared().Use(nullptr);
    auto& s = scene->CreateObject("s").AddComponent<AudioSource>();
    const auto clip = AudioSystem::Shared().LoadClip("Audio/click");
    // This way a missing file can be told from an existing one even when nothing can be decoded.
    ASSERT_TRUE(clip) << "a sound file that exists still gives a (silent) clip";
    EXPECT_EQ(clip->Length(), 0.0f);
    EXPECT_FALSE(AudioSystem::Shared().LoadClip("Audio/none"));
    s.SetClip(clip);
    s.Play();
    AudioSystem::Shared().Update(0.1f);
    EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// Does without the fixture because it has to begin with no device open.
TEST(AudioSourceLateDevice, SourcesMadeBeforeTheDeviceOpensMoveToItAndStartWhatTheyWereAsked) {
    Singletons::ResetAll();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
    {
        // The block ends the scene before the last reset, the same order as in the fixture's
        // destructor.
        Scene scene;
        auto& music = scene.CreateObject("music").AddComponent<AudioSource>();
        // Loaded without a device, so this clip is a silent one. The length check further down
        // shows that the source has exchanged it for a decoded one.
        music.SetClip(AudioSystem::Shared().LoadClip("Audio/music"));
        music.SetLoop(true);
        music.SetOutputGroup(AudioSystem::Shared().Group("Music"));
        auto& click = scene.CreateObject("click").AddComponent<AudioSource>();
        click.SetClip(AudioSystem::Shared().LoadClip("Audio/click"));
        // The request cannot be met yet, but the source remembers it until there is a device.
        music.Play();
        scene.RunFrame(0.1f);
        EXPECT_FALSE(music.IsPlaying()) << "no device yet";

        AudioSystem::Shared().Open();  // as the window does after its first frame
        scene.RunFrame(0.1f);
        EXPECT_TRUE(music.IsPlaying()) << "the waiting music starts on the new device";
        ASSERT_TRUE(music.Clip());
        EXPECT_GT(music.Clip()->Length(), 1.0f) << "the clip was decoded again by the real device";
        ASSERT_NE(music.OutputGroup(), nullptr);
        // The group was also taken before the device opened; it is checked by name, not by its
        // earlier address.
        EXPECT_EQ(music.OutputGroup()->Name(), "Music");
        EXPECT_FALSE(click.IsPlaying()) << "nothing asked it to play";
        click.Play();
        EXPECT_TRUE(click.IsPlaying());
    }
    Singletons::ResetAll();
}

}  // namespace
}  // namespace ts
