#pragma once
// The game's sound facade: the click, the start sound, the background music and the completion sound.
// A plain singleton made on the first Shared(). The sound manager of the scene registers with it and
// plays what it is asked to; until that manager arrives every call does nothing, so callers can already
// say what should be heard and when.
namespace ts {

class Singletons;

class SoundController {
public:
    static SoundController& Shared();

    void Click();           // a button or tile was pressed
    void StartApp();        // the game has started
    void Back();            // the background music starts (or goes on)
    void CompletePuzzle();  // a puzzle has been solved

private:
    friend class Singletons;
    SoundController() = default;
};

}  // namespace ts
