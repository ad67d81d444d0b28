// The soundtrack streamed: where the mixer streams it, the long sound comes at once, not pending, and
// plays on the mixer's music stream, not as a decoded chunk on its channel. The stream follows its
// source as a channel would: the group's volume, the source's gain and mute (volume 0, the position
// running on), the loop, the pause of the device, a stop. Hostile bytes give no stream, and a stream
// outliving its device stays safe to release.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerGroup.h"
#include "platform/audio/Voice.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"

namespace ts {
namespace {

const std::string kMusic = std::string(TURNSHARD_ASSETS_DIR) + "/Audio/music.ogg";

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Level(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// The audio system as the desktop game sets it up after its first frame.
struct StreamedSound : ::testing::Test {
    StreamedSound() {
        Singletons::ResetAll();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        AudioSystem::Shared().SetStreaming(true);
        AudioSystem::Shared().SetSteppedDecoding(true);
        AudioSystem::Shared().Open();
    }
    ~StreamedSound() override {
        scene.reset();
        Singletons::ResetAll();
    }
    void Run(float seconds) {
        for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 60) {
            const float step = std::min(1.0f / 60, seconds - t);
            scene->RunFrame(step);
            AudioSystem::Shared().Update(step);
        }
    }
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(StreamedSound, TheSoundtrackPlaysStreamedWithItsGroupsVolumeMuteLoopAndPause) {
    AudioSystem& audio = AudioSystem::Shared();
    ASSERT_EQ(audio.Device().Output(), AudioOutput::Silent);
    auto clip = audio.LoadClip("Audio/music");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->Pending()) << "a stream is there at once, nothing decoded over frames";
    EXPECT_GT(clip->Length(), 180.0f);
    EXPECT_LT(clip->Length(), 240.0f);
    EXPECT_EQ(audio.LoadClip("Audio/music"), clip) << "one stream for every load";
    EXPECT_FALSE(audio.LoadClip("Audio/click")->Pending()) << "short sounds load as before";

    MixerGroup& group = *audio.Group("Music");
    SceneObject& o = scene->CreateObject("music");
    auto& music = o.AddComponent<AudioSource>();
    music.SetOutputGroup(&group);
    music.SetClip(clip);
    music.SetVolume(0.5f);
    music.SetLoop(true);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "nothing sounds before it is asked";
    music.Play();
    ASSERT_TRUE(music.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "on the mixer's music stream";
    Run(0.5f);

    struct Step {
        const char* name;
        std::function<void()> act;
        float heard;  // the volume the stream must have
        bool paused;
        float advances;  // seconds the source's position runs on over the next half second
    };
    const Step steps[] = {
        {"as started", [] {}, 0.5f, false, 0.5f},
        {"the group turned down", [&] { group.SetVolume(0.6f); }, 0.3f, false, 0.5f},
        {"muted", [&] { music.SetMute(true); }, 0.0f, false, 0.5f},
        {"unmuted", [&] { music.SetMute(false); }, 0.3f, false, 0.5f},
        {"dipped by its gain", [&] { music.SetGain(0.5f); }, 0.15f, false, 0.5f},
        {"the device held", [&] { audio.Device().SetPaused(true); }, 0.15f, true, 0.0f},
        {"let go again", [&] { audio.Device().SetPaused(false); }, 0.15f, false, 0.5f},
        {"the group silent", [&] { group.SetVolume(0.0f); }, 0.0f, false, 0.5f},
        {"the group full, the gain back",
         [&] {
             group.SetVolume(1.0f);
             music.SetGain(1.0f);
         },
         0.5f, false, 0.5f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        const float before = music.Time();
        Run(0.5f);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "muting and holding never stop the stream";
        EXPECT_EQ(Mix_VolumeMusic(-1), Level(s.heard));
        EXPECT_EQ(Mix_PausedMusic(), s.paused ? 1 : 0);
        EXPECT_NEAR(music.Time() - before, s.advances, 1e-3f);
    }

    // Past the end: the position wraps and the stream goes on.
    Run(clip->Length() - music.Time() + 1.0f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 1.0f, 0.05f);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "it loops";

    music.Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(StreamedSound, AnotherSoundOnTheStreamsChannelOrAnotherStreamTakesItsPlace) {
    AudioSystem& audio = AudioSystem::Shared();
    Voice a(audio.Device());
    Voice b(audio.Device());
    auto stream = audio.LoadClip("Audio/music");
    ASSERT_TRUE(stream && !stream->Pending());
    a.SetClip(stream);
    a.SetVolume(0.25f);
    a.Play();
    b.SetVolume(0.75f);
    b.SetClip(audio.LoadClip("Audio/click"));
    b.Play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), Level(0.25f)) << "another channel's volume is not the stream's";
    b.SetVolume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), Level(0.25f));

    b.SetClip(stream);  // the one stream moves to the other voice
    b.Play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), Level(0.5f));
    a.SetVolume(1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), Level(0.5f)) << "the voice that lost the stream sets it no more";

    b.SetClip(audio.LoadClip("Audio/click"));  // a decoded sound in its place
    b.Play();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(Mix_Playing(b.Channel()));
}

TEST_F(StreamedSound, HostileBytesGiveNoStream) {
    const std::vector<std::uint8_t> music = Bytes(kMusic);
    ASSERT_GT(music.size(), 1000u);
    const std::string words = "OggS and then nothing a decoder could use";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool streams;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"words", {words.begin(), words.end()}, false},
        {"the first 200 bytes", {music.begin(), music.begin() + 200}, false},
        {"the whole file", music, true},
    };
    AudioDevice& device = AudioSystem::Shared().Device();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = device.StreamClip(c.bytes, c.name);
        EXPECT_EQ(clip != nullptr, c.streams);
        if (clip) {
            EXPECT_GT(clip->Length(), 180.0f);
        }
    }
    EXPECT_FALSE(AudioDevice::Disconnected()->StreamClip(music, "none")) << "no mixer, no stream";
}

TEST_F(StreamedSound, AStreamOutlivingItsDeviceStaysSafeAndTheNextDeviceStreamsAgain) {
    AudioSystem& audio = AudioSystem::Shared();
    SceneObject& o = scene->CreateObject("music");
    auto& music = o.AddComponent<AudioSource>();
    auto first = audio.LoadClip("Audio/music");
    music.SetClip(first);
    music.SetLoop(true);
    music.Play();
    ASSERT_EQ(Mix_PlayingMusic(), 1);

    audio.Open();  // another device: the source takes the soundtrack again from it
    Run(0.1f);
    ASSERT_TRUE(music.Clip());
    EXPECT_NE(music.Clip(), first);
    EXPECT_FALSE(music.Clip()->Pending());
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    first.reset();  // the old device's stream, released last
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "releasing the old stream leaves the new one sounding";
}

}  // namespace
}  // namespace ts
