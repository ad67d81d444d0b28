// The flow's clicks and its completion sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/FlowSceneKit.h"
#include "look/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace ts::flowscene {
namespace {

// The flow's sounds on SDL's dummy audio driver: sources really play and nobody hears them. Audio
// time is never advanced here, so a source once played stays playing until it is stopped: a press is
// seen to click when the click source, stopped before it, plays after it.
class FlowSounds : public FlowTest {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioSystem::Shared().Open();
        ASSERT_EQ(AudioSystem::Shared().Device().Output(), AudioOutput::Silent);
        SavedGame::Shared().LoadGame(60);
        Build(true);
        sound = &scene.CreateObject("Sound").AddComponent<SoundManager>();
        sound->Click = AudioSystem::Shared().LoadClip("Audio/click");
        sound->CompletePuzzle = AudioSystem::Shared().LoadClip("Audio/complete");
        Frame();
        ASSERT_TRUE(sound->ClickSource() && sound->CompletePuzzleSource());
    }

    // How many of `times` presses of `button` started the click.
    int Clicks(Button* button, int times = 1) {
        int clicks = 0;
        for (int i = 0; i < times; ++i) {
            sound->ClickSource()->Stop();
            button->Click();
            if (sound->ClickSource()->IsPlaying()) ++clicks;
        }
        return clicks;
    }

    SoundManager* sound = nullptr;
};

TEST_F(FlowSounds, EveryPressClicksOnceAndTheSolutionSoundsWhenNextAndShareShow) {
    flow->StartPuzzle(1);
    Run(1.0f + flow->DelayHintButton + 0.1f);
    ASSERT_EQ(Buttons(), "B--H-");
    EXPECT_EQ(Clicks(hint), 1) << "Hint";
    Run(flow->DelayHelpButton + 0.1f);
    ASSERT_EQ(Buttons(), "B---E");
    EXPECT_EQ(Clicks(help), 1) << "Help";
    Run(1.5f);  // the help turn is over: touch is open again

    sound->CompletePuzzleSource()->Stop();
    SolveNow();
    for (int i = 0; i < 600 && !Shown(next); ++i) {
        ASSERT_FALSE(sound->CompletePuzzleSource()->IsPlaying()) << "not before the roll is over";
        Frame();
    }
    ASSERT_EQ(Buttons(), "-NS--");
    EXPECT_TRUE(sound->CompletePuzzleSource()->IsPlaying()) << "with Next and Share";

    Frame();  // Next and Share wake in the frame after they are shown
    EXPECT_EQ(Clicks(share, 2), 2) << "Share, pressed twice";
    EXPECT_EQ(Clicks(next), 1) << "Next";
    Run(2.1f);
    ASSERT_TRUE(menuObject->ActiveSelf());

    flow->StartPuzzle(2);
    Run(1.1f);
    ASSERT_EQ(Buttons(), "B----");
    EXPECT_EQ(Clicks(back), 1) << "Back";
}

}  // namespace
}  // namespace ts::flowscene
