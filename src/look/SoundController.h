#pragma once
// The game's sound facade: the click, the start sound, the background music, the completion sound and
// the two cues of the moment of play (nearing the solution, a swipe the wrong way).
// A plain singleton made on the first Shared(), which reads the stored "sound" setting once. The
// scene's SoundManager registers with it when it starts and plays what it is asked to; while no
// manager is registered (or the registered one is gone) every play and mute request does nothing,
// and the setting still toggles and is still saved.
#include "platform/core/Ref.h"

namespace ts {

class Singletons;
class SoundManager;

class SoundController {
public:
    static SoundController& Shared();

    void SetSoundManager(SoundManager* manager);
    // Switches sound on or off, stores "sound" (1 on, 0 off) and mutes or unmutes the manager's sources.
    void SetSound();
    bool GetSoundEnable() const { return soundEnable; }

    void Back();            // the background music starts after the manager's BackDelay
    void ChangeScreen();    // the curtain falls for another screen: the music dips under it
    void Click();           // a button or tile was pressed
    void StartApp();        // the game has started
    void CompletePuzzle();  // a puzzle has been solved
    // The closeness cue's soft tone, louder the nearer the solution (`strength` 0 to 1).
    void Closer(float strength);
    void Nudge();  // a swipe went the wrong way

private:
    friend class Singletons;
    SoundController();

    Ref<SoundManager> soundManager;
    bool soundEnable = true;
};

}  // namespace ts
