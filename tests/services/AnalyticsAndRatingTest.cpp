// The run and solve events, the two counters and when the rating prompt is asked for, over whole runs
// of the game on one store.
#include <cstdint>
#include <string>
#include <vector>

#include "ServicesKit.h"
#include "services/RateAppController.h"

namespace ts::test {
namespace {

using Event = RecordingAnalytics::Event;

TEST_F(GameRuns, FirstRunSendsNothingAndCountsTheRun) {
    NextRun();
    EXPECT_TRUE(services->analytics.events.empty());
    EXPECT_EQ(services->rating.requests, 0);
    EXPECT_EQ(Stored("Session"), 1);
    EXPECT_EQ(Stored("RateStartGame"), 1);
}

// Runs without a solve: from the second on, the run event carries the earlier runs and the solved
// count; the prompt comes at the start of the second and the fourth run only.
TEST_F(GameRuns, EachRunCountsItselfAndPromptsOnTheSecondAndFourthStart) {
    const int expectedRequests[] = {0, 1, 0, 1, 0, 0, 0};
    for (int run = 1; run <= 7; ++run) {
        NextRun();
        const std::vector<Event> expected =
            run == 1 ? std::vector<Event>{}
                     : std::vector<Event>{{"session_complete", "session:" + std::to_string(run - 1), 0}};
        EXPECT_EQ(services->analytics.events, expected) << "run " << run;
        EXPECT_EQ(services->rating.requests, expectedRequests[run - 1]) << "run " << run;
        EXPECT_EQ(Stored("Session"), run) << "run " << run;
        EXPECT_EQ(Stored("RateStartGame"), run) << "run " << run;
    }
}

TEST_F(GameRuns, SecondRunReportsTheSolvedCountOfTheSavedGame) {
    NextRun();
    for (int puzzle : {0, 2, 3, 5, 7}) Solve(puzzle);
    NextRun();
    EXPECT_EQ(services->analytics.events, (std::vector<Event>{{"session_complete", "session:1", 5}}));
    EXPECT_EQ(services->rating.requests, 1);
    EXPECT_EQ(Stored("RateStartGame"), 2);
}

TEST_F(GameRuns, EverySolveSendsItsNumberTheTutorialAndRepeatsIncluded) {
    NextRun();
    for (int puzzle : {0, 4, 4, 7}) Solve(puzzle);
    EXPECT_EQ(services->analytics.events, (std::vector<Event>{{"progress", "complete", 0},
                                                              {"progress", "complete", 4},
                                                              {"progress", "complete", 4},
                                                              {"progress", "complete", 7}}));
}

// The prompt for a solve that leaves exactly two puzzles solved, and the once-a-run rule with the
// prompt at start.
TEST_F(GameRuns, SolvesLeavingTwoSolvedPromptAtMostOncePerRun) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> solvesPerRun;  // the last run is the one checked
        std::vector<int> requestsAfterEachSolve;     // in the last run; its start comes first
    };
    const Case cases[] = {
        {"first run: the second solve prompts, the third does not", {{1, 6, 3}}, {0, 0, 1, 1}},
        {"first run: solving the same puzzle twice leaves one solved", {{1, 1}}, {0, 0, 0}},
        {"second run: already prompted at start", {{}, {0, 1}}, {1, 1, 1}},
        {"third run: the second puzzle of the game prompts", {{}, {}, {3, 5, 6}}, {0, 0, 1, 1}},
        {"third run: a repeated solve at a count of two prompts again", {{0, 1}, {}, {0}}, {0, 1}},
        {"third run: a solve past two does not", {{0, 1, 2}, {}, {3}}, {0, 0}},
        {"fifth run: the solve to two prompts", {{}, {}, {}, {}, {4, 2}}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        for (const std::vector<int>& solves : c.solvesPerRun) {
            NextRun();
            std::vector<int> requests{services->rating.requests};
            for (int puzzle : solves) {
                Solve(puzzle);
                requests.push_back(services->rating.requests);
            }
            if (&solves == &c.solvesPerRun.back()) {
                EXPECT_EQ(requests, c.requestsAfterEachSolve) << c.what;
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GameRuns, CountersAreWrittenWithoutAnAnalyticsOrRatingService) {
    NextRun();
    NextRun();
    withServices = false;
    NextRun();
    EXPECT_EQ(Stored("Session"), 3);
    EXPECT_EQ(Stored("RateStartGame"), 3);
}

TEST_F(GameRuns, TheComponentIsSharedWhileItIsInTheScene) {
    NextRun();
    EXPECT_EQ(AnalyticsController::Shared(), analytics);
    scene.reset();
    EXPECT_EQ(AnalyticsController::Shared(), nullptr);
}

TEST_F(GameRuns, CountersWrapRoundInsteadOfOverflowing) {
    SPlayerPrefs::SetInt("Session", INT32_MAX);
    SPlayerPrefs::SetInt("RateStartGame", INT32_MAX);
    NextRun();
    EXPECT_EQ(services->analytics.events,
              (std::vector<Event>{{"session_complete", "session:" + std::to_string(INT32_MAX), 0}}));
    EXPECT_EQ(Stored("Session"), INT32_MIN);
    EXPECT_EQ(Stored("RateStartGame"), INT32_MIN);
}

}  // namespace
}  // namespace ts::test
