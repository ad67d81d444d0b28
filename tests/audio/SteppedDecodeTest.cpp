// The soundtrack decoded a slice a frame: the slices add up to what a decode at once gives, hostile
// bytes are refused without harm, and the audio system hands out a pending clip that sources swap
// for the finished one by themselves, playing it if they were asked to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SteppedDecode.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace ts {
namespace {

// Joined to the assets directory when the program starts. The first two tests read this file
// directly, while the fixture tests reach it through the resource root.
const std::string kMusic = std::string(TURNSHARD_ASSETS_DIR) + "/Audio/music.ogg";

// Reads the file unchanged, which needs binary mode. A file that cannot be opened gives an empty
// vector and no error, so callers find out from what they do with the bytes.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SteppedDecode, SlicesAddUpToTheWholeDecodeInAWavImage) {
    int channels = 0, rate = 0;
    short* whole = nullptr;
    // The library allocates the interleaved 16-bit samples and hands them over through `whole`.
    // The return value counts samples per channel and is negative on failure, so it must be above
    // zero before it is used in sizes below.
    const int frames = stb_vorbis_decode_filename(kMusic.c_str(), &channels, &rate, &whole);
    ASSERT_GT(frames, 0);

    SteppedDecode decode(Bytes(kMusic));
    int steps = 0;
    while (!decode.Step(AudioSystem::kFramesPerStep)) ++steps;
    ASSERT_FALSE(decode.Failed());
    // `steps` counts only the calls that returned false, not the one that finished. With 1000
    // frames at 300 a step there are at least four calls, three of them false, and the bound asks
    // for 1000 / 300 - 1 = 2.
    EXPECT_GE(steps, frames / AudioSystem::kFramesPerStep - 1) << "no step does more than it is given";
    const auto wav = decode.Wav();
    // A 44-byte header comes before two bytes per channel and frame, so 1000 stereo frames would
    // give 44 + 4000 = 4044 bytes. This must hold before the last comparison, which reads as many
    // bytes from `whole` as the image has after its header.
    ASSERT_EQ(wav.size(), 44 + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 44, whole, wav.size() - 44), 0) << "the same samples";
    std::free(whole);
}

TEST(SteppedDecode, HostileBytesAreRefusedOrGiveWhatIsThere) {
    const std::vector<std::uint8_t> music = Bytes(kMusic);
    const std::string words = "OggS and then nothing a decoder could use";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // False demands a refusal. True accepts either outcome, since a file cut short may still
        // yield the part before the cut.
        bool mayDecode;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"words", {words.begin(), words.end()}, false},
        {"the first 200 bytes", {music.begin(), music.begin() + 200}, false},
        {"cut in the middle", {music.begin(), music.begin() + static_cast<std::ptrdiff_t>(music.size() / 2)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedDecode decode(c.bytes);
        // Ends the loop at the hundredth unfinished step, so a decoder that never finishes fails
        // the check for `Done` instead of hanging the test.
        int guard = 0;
        while (!decode.Step(1 << 20) && ++guard < 100) {
        }
        EXPECT_TRUE(decode.Done());
        if (!c.mayDecode) {
            EXPECT_TRUE(decode.Failed());
        }
        // A failed decode must leave no partial image behind, whichever case it was.
        if (decode.Failed()) {
            EXPECT_TRUE(decode.Wav().empty());
        }
    }
}

struct SteppedClips : ::testing::Test {
    SteppedClips() {
        // Drops singletons left by earlier tests, so the settings below go to new ones.
        Singletons::ResetAll();
        // SDL reads this variable when audio starts, so it has to be set before `Open`. The dummy
        // driver needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        AudioSystem::Shared().Open();
        AudioSystem::Shared().SetSteppedDecoding(true);
    }
    ~SteppedClips() override {
        // Without this the scene would be destroyed after the destructor body, when the singletons
        // its sources work with had already been reset.
        scene.reset();
        Singletons::ResetAll();
    }
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(SteppedClips, OnlyTheLongSoundIsPendingAndASourcePlaysItOnceDecoded) {
    AudioSystem& audio = AudioSystem::Shared();
    for (const char* path : {"Audio/click", "Audio/complete"}) {
        auto clip = audio.LoadClip(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_FALSE(clip->Pending()) << path << ": short sounds load at once";
    }
    auto pending = audio.LoadClip("Audio/music");
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->Pending());
    EXPECT_EQ(pending->Length(), 0.0f);
    EXPECT_EQ(audio.LoadClip("Audio/music"), pending) << "one stand-in, one decode";

    SceneObject& o = scene->CreateObject("music");
    auto& music = o.AddComponent<AudioSource>();
    music.SetClip(pending);
    music.SetLoop(true);
    music.Play();
    // `Play` on a pending clip starts nothing yet. The source keeps the request, and the loop
    // below never calls `Play` again.
    EXPECT_FALSE(music.IsPlaying());
    int frames = 0;
    // Both calls are needed in each round, one to run the source and one to run the audio system.
    // The limit of 1000 turns a decode that never ends into a failure.
    while (!music.IsPlaying() && frames < 1000) {
        scene->RunFrame(1.0f / 60);
        audio.Update(1.0f / 60);
        ++frames;
    }
    EXPECT_TRUE(music.IsPlaying()) << "it plays once it is there";
    EXPECT_GT(music.Clip()->Length(), 180.0f);
    EXPECT_FALSE(music.Clip()->Pending());
    EXPECT_GT(frames, 100) << "decoded over many frames, not in one";
    EXPECT_EQ(audio.LoadClip("Audio/music"), music.Clip()) << "later loads get the decoded clip";
}

TEST_F(SteppedClips, AnAnnouncedFileIsPendingUntilItArrivesAndNothingBreaksIfItNeverDoes) {
    AudioSystem& audio = AudioSystem::Shared();
    // Announcing the path is what makes the load give a pending clip. An unannounced path with no
    // file gives null, as the last line of this test shows.
    audio.Arriving("Audio/later");
    auto pending = audio.LoadClip("Audio/later");
    ASSERT_TRUE(pending) << "a file on its way loads as a stand-in";
    EXPECT_TRUE(pending->Pending());
    audio.Arrived("Audio/later");  // it did not come: no such file
    audio.FinishDecodes();
    // `Ready` gives the finished clip for a pending one, and null here because no file came.
    EXPECT_EQ(audio.Ready(*pending), nullptr);
    EXPECT_FALSE(audio.LoadClip("Audio/later")) << "no longer announced, and not there";
}

}  // namespace
}  // namespace ts
