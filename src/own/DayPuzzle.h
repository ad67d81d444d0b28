#pragma once
// The puzzle of the day: every local day the maker cuts one of the game's shipped pictures afresh,
// the picture, the seed and the piece count all from the date, so every player gets the same puzzle
// that day. The week grows harder towards its end: Monday's puzzle has the fewest pieces, Sunday's
// the most.
//
// Solved days and the streak (days solved in a row, up to the last one solved) are kept under keys
// of their own: "DaySolved_<day>" (1 when solved; the day counted from 1970-01-01), "DayLast" (the
// last day solved) and "DayStreak".
#include <cstdint>
#include <string>

namespace ts {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days from 1970-01-01 (which is day 0, a Thursday).
std::int64_t DayNumber(const CivilDate& date);
// "YYYY-MM-DD"; nullopt-like: false for anything else or a date that does not exist.
bool ParseDate(const std::string& text, CivilDate& date);
// Today on this machine's clock, in its time zone.
CivilDate LocalToday();

struct DayPlan {
    std::int64_t day = 0;
    int picture = 1;  // a shipped puzzle's picture, 1 to kShippedPictures - 1 (0 is the tutorial's)
    int pieces = 24;
    std::uint32_t seed = 1;
    int weekday = 0;  // 0 Monday .. 6 Sunday
};

inline constexpr int kShippedPictures = 60;

DayPlan PlanDay(const CivilDate& date);

// The stored record of days solved.
struct DayRecord {
    static bool Solved(std::int64_t day);
    // Marks the day solved and moves the streak on: a day right after the last one solved adds one,
    // any other day starts again at one. Solving a day twice changes nothing.
    static void Solve(std::int64_t day);
    // The streak as it stands on `today`: zero once a day has gone by unsolved.
    static int Streak(std::int64_t today);
    static int SolvedCount();
};

}  // namespace ts
