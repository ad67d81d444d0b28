// Replays: the text of a replay file (assets/Replays/NAME.txt) through the replay reader. What it
// reads must write back as lines it reads as the same events (times to their six decimals), and a
// player fed in frames must hand out every event once, in order.
#include "app/Replay.h"

#include <cmath>
#include <string>
#include <vector>

#include "FuzzKit.h"

namespace {

bool SameEvent(const ts::PlatformEvent& a, const ts::PlatformEvent& b) {
    return a.kind == b.kind && a.finger == b.finger && a.x == b.x && a.y == b.y && a.key == b.key &&
           a.delta == b.delta;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    std::vector<ReplayEvent> events;
    if (const auto error = ParseReplay(fuzz::Text(data, size), "fuzz.txt", events)) {
        fuzz::Expect(error->line >= 1, "a fault names its line");
        return 0;
    }
    std::string written;
    for (const ReplayEvent& event : events) written += FormatReplayEvent(event) + "\n";
    std::vector<ReplayEvent> again;
    const auto error = ParseReplay(written, "written.txt", again);
    fuzz::Expect(!error, "written events read back");
    fuzz::Expect(again.size() == events.size(), "written events read back, all of them");
    for (std::size_t i = 0; i < events.size(); ++i) {
        fuzz::Expect(SameEvent(events[i].event, again[i].event), "a written event reads back the same");
        const double slack = 5e-7 + std::abs(events[i].time) * 1e-15;
        fuzz::Expect(std::abs(events[i].time - again[i].time) <= slack,
                     "a written time reads back to within its six decimals");
    }

    // Frames a sixtieth of a second apart, at most a few thousand of them; beyond that the player is
    // asked once for everything left.
    ReplayPlayer player(events);
    std::vector<PlatformEvent> fed;
    double time = 0;
    for (int frame = 0; frame < 4000 && !player.Done(); ++frame, time += 1.0 / 60) player.Feed(time, fed);
    player.Feed(player.EndTime(), fed);
    fuzz::Expect(player.Done(), "a player fed past the last time has handed out everything");
    fuzz::Expect(fed.size() == events.size(), "a player hands out every event once");
    for (std::size_t i = 0; i < fed.size(); ++i)
        fuzz::Expect(SameEvent(fed[i], events[i].event), "a player hands out the events in order");
    return 0;
}
