// A two-axis puzzle found by dragging, as a player finds it: assets/Replays/closeness.txt played
// through the built program on puzzle 20 past the tutorial. Each drag stops short and the finger rests
// before it lifts: the body stays exactly where the finger left it, and the closeness ring, unseen far
// from the solution, rises drag by drag until the last short drag snaps the picture together.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProgramFixture.h"

#ifndef TURNSHARD_PREFS_TOOL
#error "TURNSHARD_PREFS_TOOL must name the built turnshard-prefs program"
#endif

namespace ts {
namespace {

using Json = nlohmann::json;

class ClosenessReplay : public Program {
protected:
    std::string DumpFile(double t) const {
        return (folder / ("dump-" + std::to_string(t) + ".json")).string();
    }
    Json Object(double t, const std::string& path) const {
        std::ifstream in(DumpFile(t));
        const Json dump = Json::parse(in, nullptr, false);
        if (dump.is_discarded() || !dump.contains("objects")) {
            ADD_FAILURE() << "no scene dump at " << t << " s";
            return Json::object();
        }
        for (const Json& o : dump["objects"])
            if (o.value("path", "") == path) return o;
        return Json::object();
    }
    // The ring's opacity: 0 while it is switched off.
    double Ring(double t) const {
        const Json ring = Object(t, "Backdrop/Closeness");
        if (!ring.value("active", false)) return 0;
        return ring.contains("color") ? ring["color"][3].get<double>() : 0;
    }
    Json Angles(double t) const { return Object(t, "20").value("euler", Json()); }
};

TEST_F(ClosenessReplay, EachDragLeavesTheBodyWhereTheFingerRestedAndTheRingRisesToTheSnap) {
    const std::string data = (folder / "data").string();
    ASSERT_EQ(std::system((ShellQuoted(TURNSHARD_PREFS_TOOL) + " --data " + ShellQuoted(data) +
                           " set Tutorial 1 >/dev/null")
                              .c_str()),
              0);
    // Before each drag, as each finger lifts (it rested 0.3 s), and a little after each lift.
    const std::vector<double> times{2.4, 3.2, 3.3, 3.9, 4.7, 4.8, 5.4, 6.2, 6.3, 6.9, 7.4, 9.5};
    std::vector<std::string> arguments{"--headless",
                                       "--assets",
                                       TURNSHARD_ASSETS_DIR,
                                       "--puzzle",
                                       "20",
                                       "--dpi",
                                       "80",
                                       "--fixed-dt",
                                       "0.0166667",
                                       "--replay",
                                       std::string(TURNSHARD_ASSETS_DIR) + "/Replays/closeness.txt",
                                       "--quit-at",
                                       "9.6"};
    for (const double t : times)
        arguments.insert(arguments.end(), {"--dump-scene", std::to_string(t) + ":" + DumpFile(t)});
    const Outcome played = Run(arguments);
    ASSERT_EQ(played.code, 0) << played.err;

    // The finger rested before each lift: nothing glides on.
    for (const auto& [lift, after] : {std::pair{3.2, 3.9}, {4.7, 5.4}, {6.2, 6.9}}) {
        EXPECT_EQ(Angles(lift), Angles(after))
            << "the body stays where the finger left it at " << lift << " s";
        EXPECT_NE(Angles(lift), Json()) << lift;
    }
    EXPECT_NE(Angles(2.4), Angles(3.2)) << "the first drag turned the body";

    // The ring: unseen while the swing is still far off, then stronger with each drag, whole at the snap.
    EXPECT_EQ(Ring(2.4), 0);
    EXPECT_EQ(Ring(3.9), 0) << "the tilt undone, the swing still far off: no cue yet";
    EXPECT_GT(Ring(5.4), 0.3);
    EXPECT_GT(Ring(6.9), Ring(5.4)) << "nearer, stronger";
    EXPECT_GT(Ring(7.4), Ring(6.9)) << "solved: the ring is whole through the roll";
    const Json solved = Angles(9.5);
    ASSERT_TRUE(solved.is_array());
    EXPECT_EQ(solved[0], 0);
    EXPECT_EQ(solved[1], 0);
    EXPECT_LT(Ring(9.5), 0.01) << "and gone once its burst is over";
}

}  // namespace
}  // namespace ts
