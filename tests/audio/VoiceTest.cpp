/*
 * Checks a single voice from two sides: its own state, such as position and heard volume, and the
 * SDL mixer channel behind it. Positions follow the fake clock that device->Update moves, so no
 * test has to wait. The mixer runs on its own time meanwhile, so it is asked whether a channel
 * plays and how loud, not how far it has got. The fixture's voice holds a clip of one second, and
 * most of the times below are chosen around that length.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioFixture.h"
#include "platform/audio/Voice.h"

namespace ts::test {
namespace {

class SourceTest : public AudioTest {
protected:
    void SetUp() override {
        // The base comes first, since it makes the device and the clip used below.
        AudioTest::SetUp();
        source = std::make_unique<Voice>(*device);
        source->SetClip(oneSecond);
    }
    void TearDown() override {
        // The voice is released while its device still exists, in the reverse order of SetUp.
        source.reset();
        AudioTest::TearDown();
    }
    // Advances the fake clock in frames of a sixtieth of a second.
    void Run(float seconds) {
        // The last step is cut to what is left, so 0.99 s is 59 whole frames and one of about
        // 0.0067 s. The small margin keeps rounding errors in t from adding a sliver of a step at
        // the end.
        for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 60)
            device->Update(std::min(1.0f / 60, seconds - t));
    }
    // A volume of -1 makes SDL_mixer report the volume without changing it. Both helpers need a
    // real channel: given -1 as the channel, SDL_mixer answers for all of them together.
    int MixerVolume() const { return Mix_Volume(source->Channel(), -1); }
    bool MixerPlaying() const { return Mix_Playing(source->Channel()) != 0; }

    std::unique_ptr<Voice> source;
};

TEST_F(SourceTest, StartsQuietAndStoppedWithTheDefaults) {
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->PlayOnWake()) << "nothing sounds by itself";
    EXPECT_FALSE(source->Loop());
    EXPECT_FALSE(source->Mute());
    EXPECT_EQ(source->Volume(), 1.0f);
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_GE(source->Channel(), 0);
    EXPECT_NEAR(oneSecond->Length(), 1.0f, 1e-3f);
    device->Update(0.5f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTest, PlayStartsFromTheBeginningAndRestartsWhenPlayedAgain) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(MixerPlaying());
    Run(0.4f);
    EXPECT_NEAR(source->Time(), 0.4f, 1e-3f);
    source->Play();  // a second click while the first still sounds: no overlap, a fresh start
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    // 0.4 and 0.7 together pass the one-second end, so the voice still plays only if the second
    // Play went back to 0.
    Run(0.7f);
    EXPECT_TRUE(source->IsPlaying()) << "the restart gives the clip its whole length again";
    EXPECT_NEAR(source->Time(), 0.7f, 1e-3f);
}

TEST_F(SourceTest, MutedSourceKeepsPlayingAndItsPositionRuns) {
    source->SetLoop(true);
    source->SetVolume(0.8f);
    source->Play();
    Run(0.25f);
    source->SetMute(true);
    // Muting works through the channel's volume and leaves the channel running.
    EXPECT_EQ(MixerVolume(), 0);
    EXPECT_EQ(source->HeardVolume(), 0.0f);
    Run(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(MixerPlaying()) << "muting must not stop the channel";
    EXPECT_NEAR(source->Time(), 0.75f, 1e-3f);
    source->SetMute(false);  // heard again where it has got to, not from the start
    EXPECT_NEAR(source->Time(), 0.75f, 1e-3f);
    // 0.8 × 128 is 102.4, rounded to 102.
    EXPECT_EQ(MixerVolume(), 102);  // 0.8 of 128
    EXPECT_EQ(source->Volume(), 0.8f);

    // Created muted, then played: it runs silently from the start.
    Voice music(*device);
    music.SetClip(oneSecond);
    // Muted before there is any sound on the channel, so Play has to apply the mute too.
    music.SetMute(true);
    music.Play();
    Run(0.3f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 0.3f, 1e-3f);
    EXPECT_EQ(Mix_Volume(music.Channel(), -1), 0);
}

TEST_F(SourceTest, LoopingSourceWrapsItsPosition) {
    source->SetLoop(true);
    source->Play();
    // Passes the end twice: 2.5 s less two whole seconds leaves 0.5.
    Run(2.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    EXPECT_TRUE(MixerPlaying());
    device->Update(0.3f);  // one long frame across the end still wraps correctly
    // 0.5 + 0.3 + 0.3 is 1.1, and the 0.1 beyond the end is kept; starting over at 0 would lose
    // time on each wrap.
    device->Update(0.3f);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);
}

TEST_F(SourceTest, NonLoopingSourceStopsAtItsEnd) {
    source->Play();
    Run(0.99f);
    EXPECT_TRUE(source->IsPlaying());
    // 0.99 + 0.02 is 1.01, just past the end. The position then goes back to 0 and does not rest
    // at the clip's length.
    Run(0.02f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    Run(1.0f);
    EXPECT_FALSE(source->IsPlaying()) << "it stays stopped";
    source->Play();
    EXPECT_TRUE(source->IsPlaying()) << "and can be played again";
}

TEST_F(SourceTest, LoopSwitchedWhilePlayingTakesEffectAtTheEnd) {
    source->Play();
    Run(0.5f);
    source->SetLoop(true);
    // 0.5 + 0.7 is 1.2, so the voice crosses the end once and goes on at 0.2.
    Run(0.7f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);
    EXPECT_TRUE(MixerPlaying()) << "the channel was started again at the wrap";
    source->SetLoop(false);
    // From 0.2 this reaches 0.9, still inside the pass; the next 0.2 s crosses the end, and only
    // there does the cleared loop count.
    Run(0.7f);
    EXPECT_TRUE(source->IsPlaying());
    Run(0.2f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(MixerPlaying()) << "an endless channel is halted when the play ends";
}

TEST_F(SourceTest, StopRewindsAndSilencesTheChannel) {
    source->SetLoop(true);
    source->Play();
    Run(0.4f);
    // The voice loops, so it would not have ended by itself.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_FALSE(MixerPlaying());
    Run(0.4f);
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(SourceTest, ChangingTheClipStopsTheSource) {
    source->Play();
    Run(0.2f);
    auto half = device->LoadClip(AsBytes(ToneWav(0.5)), "half a second");
    ASSERT_NE(half, nullptr);
    source->SetClip(half);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    // 0.6 s is past the new clip's 0.5 but well within the old one's second.
    Run(0.6f);
    EXPECT_FALSE(source->IsPlaying()) << "the new clip's own length counts";
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "nothing to play";
}

TEST_F(SourceTest, GroupVolumeMultipliesTheSourceVolume) {
    MixerGroup& effects = device->Group("Effects");
    EXPECT_EQ(&device->Group("Effects"), &effects) << "one group per name";
    EXPECT_EQ(device->FindGroup("Music"), nullptr);
    EXPECT_EQ(effects.Volume(), 1.0f);
    source->SetGroup(&effects);

    struct Case {
        float source, group;
        bool mute;
        float heard;
    };
    // Source and group volume are each held to 0..1 before they are multiplied: 0.25 with a group
    // of 3 is heard as 0.25, where limiting only the product would give 0.75. Mute gives 0
    // whatever the two are.
    const Case cases[] = {
        {1, 1, false, 1},  {0.5f, 1, false, 0.5f},   {0.5f, 0.5f, false, 0.25f},
        {1, 0, false, 0},  {0.5f, 0.5f, true, 0},    {2, 1, false, 1},  // clamped to 1
        {-1, 1, false, 0}, {0.25f, 3, false, 0.25f},
    };
    for (const Case& c : cases) {
        source->SetVolume(c.source);
        effects.SetVolume(c.group);
        source->SetMute(c.mute);
        EXPECT_FLOAT_EQ(source->HeardVolume(), c.heard) << c.source << " x " << c.group;
        EXPECT_EQ(MixerVolume(), std::lround(c.heard * MIX_MAX_VOLUME)) << "the mixer follows the group";
    }
    source->SetMute(false);
    source->SetVolume(1);
    // At half volume the group would still be heard as 0.5 if the voice had not let go of it.
    effects.SetVolume(0.5f);
    source->SetGroup(nullptr);
    EXPECT_EQ(source->HeardVolume(), 1.0f) << "no group: a factor of 1";
    // NaN fails every comparison, so a plain clamp would let it through; the voice turns it into
    // silence.
    source->SetVolume(std::nanf(""));
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(SourceTest, EverySourceHasItsOwnChannelEvenBeyondTheFirstSixteen) {
    std::vector<std::unique_ptr<Voice>> many;
    std::vector<int> channels{source->Channel()};
    // Forty voices beside the fixture's own make 41 channels.
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::make_unique<Voice>(*device));
        channels.push_back(many.back()->Channel());
    }
    std::sort(channels.begin(), channels.end());
    // Once sorted, equal numbers would be neighbours, so finding no such pair means that all
    // channels differ.
    EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end());
    EXPECT_GE(channels.front(), 0);
    many.back()->SetClip(oneSecond);
    many.back()->Play();
    EXPECT_TRUE(Mix_Playing(many.back()->Channel()));
    EXPECT_FALSE(MixerPlaying()) << "another source's channel is untouched";

    // Read before the voice goes. The other voices keep their channels, so this number is the one
    // gap among them.
    const int freed = many.front()->Channel();
    many.front().reset();
    Voice next(*device);
    EXPECT_EQ(next.Channel(), freed) << "a released channel is taken again";
}

TEST_F(SourceTest, PausedDeviceHoldsPositions) {
    source->Play();
    Run(0.2f);
    device->SetPaused(true);
    // Two seconds would run well past the end of the clip if the clock were not held.
    Run(2.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);
    device->SetPaused(false);
    Run(0.2f);
    EXPECT_NEAR(source->Time(), 0.4f, 1e-3f);
    // Bad frame times are ignored rather than corrupting the position.
    device->Update(-1.0f);
    // NaN or infinity added even once would stay in the position through all later sums.
    device->Update(std::nanf(""));
    device->Update(INFINITY);
    EXPECT_NEAR(source->Time(), 0.4f, 1e-3f);
}

}  // namespace
}  // namespace ts::test
