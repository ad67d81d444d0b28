#pragma once
// What the puzzle tells the game above it. The puzzle knows the screens, the completion effect and
// the analytics only by these interfaces, which components of the higher folders implement; a
// scene file refers to one by its object's path, as to any component.
#include "platform/core/Math.h"

namespace ts {

// The screens around the puzzle (the flow's UIManager).
class PuzzleNotices {
public:
    // The body has turned; the angles are the body's and its pieces' holder's.
    virtual void ShowRotate(Vec3 mainAngle, Vec3 itemsAngle) = 0;
    // The puzzle was solved and recorded; its final roll starts next.
    virtual void CompletePuzzleBeforeAnim() = 0;
    // The final roll is over and the completion effect has started.
    virtual void CompletePuzzleAfterAnim() = 0;

protected:
    virtual ~PuzzleNotices() = default;
};

// The celebration of a solve (the flow's EffectController).
class CompletionEffect {
public:
    // Puzzle `puzzleNum`'s body has been built: its picture is made ready, hidden.
    virtual void SetTextureEffectComplete(int puzzleNum) = 0;
    // The final roll of a solved puzzle is over: the celebration plays.
    virtual void ShowCompletePuzzle() = 0;

protected:
    virtual ~CompletionEffect() = default;
};

// Who counts the shipped puzzles solved (the analytics): one per scene, registered while it is awake.
class SolveReports {
public:
    // The registered one, or nullptr when there is none.
    static SolveReports* Shared();
    // Registers `reports` in place of any other; Forget forgets it if it is still the one registered.
    static void Register(SolveReports* reports);
    static void Forget(SolveReports* reports);
    // `puzzleNum`, a shipped puzzle, has just been solved.
    virtual void ReportSolve(int puzzleNum) = 0;

protected:
    virtual ~SolveReports() = default;
};

}  // namespace ts
