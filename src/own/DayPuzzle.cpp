/*
 * Turns a calendar date into a day number, and that number into a puzzle plan and a record of
 * solved days. PlanDay takes seed, picture and piece count from one hash of the day number, so no
 * plan has to be stored. DayRecord keeps its state in SPlayerPrefs: Solve writes it, its other
 * methods only read it.
 */
#include "own/DayPuzzle.h"

#include <ctime>
#include <span>

#include "own/OwnMaker.h"
#include "save/SPlayerPrefs.h"

namespace ts {

namespace {

// Neighbouring entries differ by at least 8 and PlanDay shifts each by at most 3, so the ranges
// never meet: Monday 21 to 27, Tuesday 29 to 35.
constexpr int kWeekPieces[7] = {24, 32, 40, 56, 72, 96, 120};  // Monday to Sunday

std::string SolvedKey(std::int64_t day) {
    return "DaySolved_" + std::to_string(day);
}

}  // namespace

// Years are counted from March, which puts the leap day last: 1970-01-01 becomes year 1969, mp 10,
// doy 306, and comes out as 0.
std::int64_t DayNumber(const CivilDate& date) {
    // Howard Hinnant's days_from_civil.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (date.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool ParseDate(const std::string& text, CivilDate& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && !(text[i] >= '0' && text[i] <= '9')) return false;
    // The loop above has let only digits through, so stoi cannot throw here.
    CivilDate read{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    if (read.month < 1 || read.month > 12 || read.day < 1) return false;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (read.year % 4 == 0 && read.year % 100 != 0) || read.year % 400 == 0;
    if (read.day > kDays[read.month - 1] || (read.month == 2 && read.day == 29 && !leap)) return false;
    date = read;
    return true;
}

CivilDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DayPlan PlanDay(const CivilDate& date) {
    DayPlan plan;
    plan.day = DayNumber(date);
    // Adding 7 keeps days before 1970 in range: day -4 gives -1, then 6, a Sunday.
    plan.weekday = static_cast<int>(((plan.day + 3) % 7 + 7) % 7);  // day 0 was a Thursday
    const std::string key = "turnshard day " + std::to_string(plan.day);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    const std::uint32_t hash = Fnv32(bytes);
    plan.seed = hash | 1u;
    plan.picture = 1 + static_cast<int>(hash % static_cast<std::uint32_t>(kShippedPictures - 1));
    // A few pieces either way, so that two Mondays differ too.
    plan.pieces = kWeekPieces[plan.weekday] + static_cast<int>((hash >> 8) % 7) - 3;
    return plan;
}

bool DayRecord::Solved(std::int64_t day) {
    return SPlayerPrefs::GetInt(SolvedKey(day), 0) == 1;
}

void DayRecord::Solve(std::int64_t day) {
    if (Solved(day)) return;
    SPlayerPrefs::SetInt(SolvedKey(day), 1);
    SPlayerPrefs::SetInt("DaySolvedCount", SPlayerPrefs::GetInt("DaySolvedCount", 0) + 1);
    const std::int64_t last = SPlayerPrefs::GetLong("DayLast", -1000);
    const int streak = SPlayerPrefs::GetInt("DayStreak", 0);
    // With last at 100 and a streak of 4, day 101 makes it 5 and day 103 makes it 1; day 98 raises
    // the solved count but leaves DayStreak and DayLast alone.
    if (day == last + 1) {
        SPlayerPrefs::SetInt("DayStreak", streak + 1);
        SPlayerPrefs::SetLong("DayLast", day);
    } else if (day > last) {
        SPlayerPrefs::SetInt("DayStreak", 1);
        SPlayerPrefs::SetLong("DayLast", day);
    }
    SPlayerPrefs::Save();
}

int DayRecord::Streak(std::int64_t today) {
    const std::int64_t last = SPlayerPrefs::GetLong("DayLast", -1000);
    // Yesterday still counts, since today may yet be solved. The stored streak stays as it is; the
    // next Solve restarts it.
    if (last != today && last != today - 1) return 0;
    return SPlayerPrefs::GetInt("DayStreak", 0);
}

int DayRecord::SolvedCount() {
    return SPlayerPrefs::GetInt("DaySolvedCount", 0);
}

}  // namespace ts
