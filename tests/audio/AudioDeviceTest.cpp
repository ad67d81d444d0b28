/*
 * Checks how an audio device loads clips and how it behaves when sound is missing. The clip tests
 * share the fixture's open device and feed it broken, generated and shipped sounds. The others
 * make their own devices, because they are about the device's life: none at all, an unusable
 * driver, two at once, or one destroyed before its voices and clips. Those depend on
 * SDL_AUDIODRIVER being set before Open, and on the order in which devices are released, since one
 * device holds the mixer at a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "AudioFixture.h"
#include "platform/audio/Voice.h"

namespace ts::test {
namespace {

TEST_F(AudioTest, MissingOrBrokenClipFilesGiveNoClip) {
    EXPECT_EQ(device->LoadClip("assets/Audio/no-such-sound.wav"), nullptr);
    EXPECT_EQ(device->LoadClip(""), nullptr);
    EXPECT_EQ(device->LoadClip(std::filesystem::temp_directory_path().string()), nullptr) << "a folder";
    // Both garbage files begin with the real signature of their format, so looking at the first
    // four bytes is not enough to turn them down.
    const TempFile garbageWav("garbage.wav", "RIFF this is no sound");
    const TempFile garbageOgg("garbage.ogg", "OggS and then nothing useful");
    const TempFile empty("empty.wav", "");
    EXPECT_EQ(device->LoadClip(garbageWav.path()), nullptr);
    EXPECT_EQ(device->LoadClip(garbageOgg.path()), nullptr);
    EXPECT_EQ(device->LoadClip(empty.path()), nullptr);
    EXPECT_EQ(device->LoadClip(std::span<const std::uint8_t>{}, "empty"), nullptr);
    EXPECT_EQ(device->LoadClip(AsBytes("not a sound at all, just some words"), "words"), nullptr);

    // A WAV file cut off in the middle of its data gives what is there, or nothing: never a crash.
    const std::string whole = ToneWav(0.5);
    // Half a second is 22050 frames, 44144 bytes with the header. The half kept has 22028 bytes of
    // samples, about 0.25 s, while its header still promises 44100.
    const TempFile cut("cut.wav", whole.substr(0, whole.size() / 2));
    if (auto clip = device->LoadClip(cut.path())) {
        EXPECT_LT(clip->Length(), 0.5f);
    }
}

TEST_F(AudioTest, ClipsLoadFromFilesAndFromBytes) {
    const std::string bytes = ToneWav(0.25, 22050);  // resampled to the device's rate on load
    const TempFile file("quarter.wav", bytes);
    auto fromFile = device->LoadClip(file.path());
    ASSERT_NE(fromFile, nullptr);
    // A quarter second at 22050 Hz rounds to 5513 frames, and resampling may shift the length
    // slightly, hence the 2 ms tolerance.
    EXPECT_NEAR(fromFile->Length(), 0.25f, 2e-3f);
    EXPECT_EQ(fromFile->Name(), file.path());

    auto fromBytes = device->LoadClip(AsBytes(bytes), "quarter");
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_FLOAT_EQ(fromBytes->Length(), fromFile->Length());
    EXPECT_EQ(fromBytes->Name(), "quarter");
}

TEST_F(AudioTest, TheGamesOwnSoundsLoadWithFittingLengths) {
    struct Case {
        const char* file;
        float shortest, longest;  // seconds
    };
    const Case cases[] = {
        {"click.wav", 0.01f, 0.15f},
        {"start.wav", 0.3f, 2.0f},
        {"complete.wav", 0.6f, 2.5f},
        {"close.wav", 0.1f, 0.6f},
        {"nudge.wav", 0.1f, 0.4f},
        {"music.ogg", 180.0f, 240.0f},
    };
    for (const Case& c : cases) {
        auto clip = device->LoadClip(AudioAsset(c.file));
        ASSERT_NE(clip, nullptr) << c.file;
        EXPECT_GE(clip->Length(), c.shortest) << c.file;
        EXPECT_LE(clip->Length(), c.longest) << c.file;
    }
}

TEST(AudioWithoutDevice, EveryCallIsHarmlessAndNothingPlays) {
    auto device = AudioDevice::Disconnected();
    EXPECT_EQ(device->Output(), AudioOutput::None);
    EXPECT_TRUE(device->DriverName().empty());
    EXPECT_EQ(device->LoadClip(AudioAsset("click.wav")), nullptr) << "no mixer, no clips";

    Voice source(*device);
    EXPECT_EQ(source.Channel(), -1);
    MixerGroup& music = device->Group("Music");
    source.SetGroup(&music);
    music.SetVolume(0.5f);
    source.SetLoop(true);
    source.SetMute(true);
    source.SetVolume(0.3f);
    source.Play();
    // Update moves the clock on by a second, so Time() staying at 0 below shows that Play()
    // started nothing.
    device->Update(1.0f);
    device->SetPaused(true);
    device->SetPaused(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    source.Stop();
    EXPECT_EQ(source.Volume(), 0.3f) << "settings are still kept";

    Voice detached;  // made before any device exists
    detached.Play();
    EXPECT_FALSE(detached.IsPlaying());
}

// Sets SDL's driver for one scope. The destructor puts back "dummy" rather than the earlier value,
// so later tests do not depend on real sound hardware.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* value) { setenv("SDL_AUDIODRIVER", value, 1); }
    ~EnvironmentGuard() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST(AudioOpen, NoUsableDriverFallsBackToSilentMixingOrToNone) {
    {
        // Declared before the device, so it is destroyed after it: the driver name stays in force
        // for the device's whole life.
        EnvironmentGuard guard("no-such-driver");
        auto device = AudioDevice::Open();
        EXPECT_EQ(device->Output(), AudioOutput::Silent);
        EXPECT_EQ(device->DriverName(), "dummy");
        auto clip = device->LoadClip(AudioAsset("click.wav"));
        ASSERT_NE(clip, nullptr) << "the game behaves as with sound";
        Voice source(*device);
        source.SetClip(clip);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
    }
    {
        EnvironmentGuard guard("no-such-driver");
        auto device = AudioDevice::Open({.silentFallback = false});
        EXPECT_EQ(device->Output(), AudioOutput::None);
    }
    // The fallback left no trace: the next device opens normally.
    auto device = AudioDevice::Open();
    EXPECT_EQ(device->Output(), AudioOutput::Silent);
    EXPECT_EQ(device->DriverName(), "dummy");
}

TEST(AudioOpen, OnlyOneDeviceHoldsTheMixerAtATime) {
    // These tests do not use the fixture, so they choose the driver themselves before opening.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto first = AudioDevice::Open();
    auto second = AudioDevice::Open();
    EXPECT_EQ(first->Output(), AudioOutput::Silent);
    EXPECT_EQ(second->Output(), AudioOutput::None);
    // The device without the mixer goes first; its destructor must leave alone the mixer that the
    // first one still holds.
    second.reset();
    EXPECT_NE(first->LoadClip(AudioAsset("click.wav")), nullptr) << "the second one's end closed nothing";
    first.reset();
    // With the first device gone the mixer is free again, so a new one can take it.
    EXPECT_EQ(AudioDevice::Open()->Output(), AudioOutput::Silent);
}

TEST(AudioOpen, SourcesAndClipsOutlivingTheirDeviceStaySafe) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = AudioDevice::Open();
    auto clip = device->LoadClip(AudioAsset("complete.wav"));
    ASSERT_NE(clip, nullptr);
    auto source = std::make_unique<Voice>(*device);
    source->SetGroup(&device->Group("Effects"));
    source->SetClip(clip);
    source->Play();
    // The device goes while the voice is still playing, so the voice must notice and drop what
    // belonged to the device, its group included.
    device.reset();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Group(), nullptr) << "the group went with the device";
    source->Play();
    source->SetVolume(0.5f);
    EXPECT_FALSE(source->IsPlaying());
    // The voice ends before the clip, so its destructor runs with the device gone but the clip
    // still alive.
    source.reset();
    clip.reset();  // frees its samples after the mixer is closed
}

}  // namespace
}  // namespace ts::test
