// The frame pacer: the refresh period it keeps, how it learns from the frames whether the swaps wait
// for the display, and the due times of paced frames (one period apart, without drift).
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"

namespace ts {
namespace {

TEST(FramePacer, KeepsTheDisplaysRefreshAndSixtyWhereItReportsNone) {
    struct Case {
        int refreshRate;
        double period;
    };
    const Case cases[] = {{60, 1.0 / 60}, {144, 1.0 / 144}, {75, 1.0 / 75},    {0, 1.0 / 60},
                          {-1, 1.0 / 60}, {240, 1.0 / 240}, {100000, 1.0 / 60}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FramePacer(c.refreshRate, true).Period(), c.period) << c.refreshRate << " Hz";
}

// Frames begun at the given intervals from t = 10 s, none after a sleep unless `slept` says so.
FramePacer AfterFrames(int refreshRate, bool swapInterval, const std::vector<double>& intervals,
                       bool slept = false) {
    FramePacer pacer(refreshRate, swapInterval);
    double t = 10;
    pacer.FrameBegins(t, false);
    for (const double interval : intervals) {
        t += interval;
        pacer.FrameBegins(t, slept);
    }
    return pacer;
}

std::vector<double> Repeated(double interval, std::size_t count) {
    return std::vector<double>(count, interval);
}

std::vector<double> Joined(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FramePacer, PacesOnlyWhereTheFramesShowThatTheSwapsDoNotWait) {
    constexpr std::size_t n = FramePacer::kWatchedFrames;
    struct Case {
        const char* what;
        int refreshRate;
        bool swapInterval;
        std::vector<double> intervals;
        bool slept;
        bool pacing;
    };
    const Case cases[] = {
        {"no swap interval: paced from the start", 60, false, {}, false, true},
        {"swaps that wait at 60", 60, true, Repeated(1.0 / 60, 3 * n), false, false},
        {"swaps that wait at 144", 144, true, Repeated(1.0 / 144, 3 * n), false, false},
        {"swaps that wait, now and then a frame missed", 60, true,
         Joined(Repeated(1.0 / 60, n), Repeated(2.0 / 60, n / 3)), false, false},
        {"swaps that return at once (Xvfb: 0.6 ms a frame)", 0, true, Repeated(0.0006, n), false, true},
        {"one frame short of the watch", 0, true, Repeated(0.0006, n - 1), false, false},
        {"quick frames among slow ones: the median decides", 60, true,
         Joined(Repeated(0.050, n / 3), Repeated(0.001, n - n / 3)), false, true},
        {"a driver's first swaps return at once, the rest wait", 60, true,
         Joined(Repeated(0.001, 3), Repeated(1.0 / 60, 2 * n)), false, false},
        {"quick frames each after a sleep for input say nothing", 60, true, Repeated(0.001, 3 * n), true,
         false},
        {"just above three quarters of the period: waits", 60, true, Repeated(0.76 / 60, n), false, false},
        {"just below: does not", 60, true, Repeated(0.74 / 60, n), false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterFrames(c.refreshRate, c.swapInterval, c.intervals, c.slept).Pacing(), c.pacing)
            << c.what;
}

TEST(FramePacer, PacedFramesAreDueOnePeriodApartWithoutDrift) {
    constexpr double period = 1.0 / 60;
    FramePacer pacer(60, false);
    EXPECT_EQ(pacer.SecondsToNextFrame(5), 0) << "before the first frame nothing waits";
    pacer.FrameBegins(5, false);
    EXPECT_NEAR(pacer.SecondsToNextFrame(5), period, 1e-12);
    EXPECT_NEAR(pacer.SecondsToNextFrame(5.010), period - 0.010, 1e-12);
    EXPECT_EQ(pacer.SecondsToNextFrame(5.020), 0) << "due already";

    // Every frame begins 0.7 ms after its due time (a sleep overshoots): the due times still step
    // by a whole period from the first, so the rate stays the refresh.
    double due = 5 + period;
    for (int i = 0; i < 120; ++i) {
        pacer.FrameBegins(due + 0.0007, false);
        due += period;
    }
    EXPECT_NEAR(pacer.SecondsToNextFrame(due - 0.004), 0.004, 1e-9) << "120 frames later, not 84 ms late";

    // A frame late by more than a period (a long frame, a sleep for input) counts afresh from itself.
    pacer.FrameBegins(due + 0.5, true);
    EXPECT_NEAR(pacer.SecondsToNextFrame(due + 0.5), period, 1e-9);
}

TEST(FramePacer, OnceTheSwapsAreSeenNotToWaitThePaceHolds) {
    constexpr std::size_t n = FramePacer::kWatchedFrames;
    FramePacer pacer = AfterFrames(0, true, Repeated(0.0006, n));
    ASSERT_TRUE(pacer.Pacing());
    // Paced frames come a period apart: they must not read as swaps that wait.
    double t = 20;
    for (std::size_t i = 0; i < 3 * n; ++i, t += 1.0 / 60) pacer.FrameBegins(t, false);
    EXPECT_TRUE(pacer.Pacing());
}

}  // namespace
}  // namespace ts
