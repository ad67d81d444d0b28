#pragma once
// When the game asks for the rating prompt: on the second and the fourth game start, and when the flow
// sees a solve that leaves exactly two puzzles solved; never more than once in a run. Game starts are
// counted under "RateStartGame". A plain singleton made on the first Shared(); the prompt itself is the
// platform's rating plug-in, fire and forget.
namespace ts {

class Singletons;

class RateAppController {
public:
    static RateAppController& Shared();

    // One more start of the game; asks for the prompt on the second and the fourth.
    void StartGame();
    // Asks for the rating prompt, at most once a run; nothing comes back.
    void ShowRate();

private:
    friend class Singletons;
    RateAppController() = default;

    bool showRateIsStart = false;  // the prompt has been asked for in this run
};

}  // namespace ts
