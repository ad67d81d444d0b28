#pragma once
// When the game asks for the rating prompt: it counts game starts and, at the moments the flow picks,
// asks the platform's rating plug-in to show its prompt. A plain singleton made on the first Shared().
// Until the rating plug-in arrives both calls do nothing.
namespace ts {

class Singletons;

class RateAppController {
public:
    static RateAppController& Shared();

    // One more start of the game.
    void StartGame();
    // Asks for the rating prompt; fire and forget, nothing comes back.
    void ShowRate();

private:
    friend class Singletons;
    RateAppController() = default;
};

}  // namespace ts
