/*
 * Turns stored progress into a code that can be typed and back, and merges or erases progress in
 * the protected store. On the way out StoredProgress gathers the entries, Pack lays them out as
 * bytes and Encode spells the bytes as characters. Read goes the other way and stops at the first
 * fault it meets, so a Progress it returns has values within their ranges and can go to
 * MergeProgress. Pack and Read name the byte positions separately, so a change to one needs the
 * same change in the other.
 */
#include "settings/ProgressCode.h"

#include <algorithm>
#include <bit>

#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

constexpr std::string_view kPrefix = "TS";
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// The puzzle of the day's record, kept by the day's puzzle under these names.
constexpr std::string_view kDayLast = "DayLast";
constexpr std::string_view kDayStreak = "DayStreak";
constexpr std::string_view kDaySolvedCount = "DaySolvedCount";
constexpr std::int64_t kNoDay = -1000;  // what the day's record reads for no day solved
// Pack writes the day plus one into three bytes, so the highest day is 2^24 - 2 = 16777214, stored
// as 16777215 with all 24 bits set.
constexpr std::int64_t kLatestDay = (std::int64_t{1} << 24) - 2;
// Forgetting the days of a streak, at most this many back from its last.
constexpr int kForgottenDays = 400;

std::string DaySolvedKey(std::int64_t day) {
    return "DaySolved_" + std::to_string(day);
}

// The value of a code character, or -1; forgiving case, O, I and L.
int Digit(char c) {
    // Case is folded first, so that 'o' becomes 'O' and then '0'. U is neither in the alphabet nor
    // replaced, so it gives -1.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool Ignored(char c) {
    return c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

int Progress::SolvedCount() const {
    return std::popcount(solved);
}

std::uint16_t ProgressCode::Checksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint16_t crc = 0xFFFF;
    auto feed = [&crc](std::uint8_t byte) {
        // The byte enters at the top of the register. Each of the eight rounds shifts one bit out
        // and, when that bit was 1, mixes in the polynomial 0x1021. The casts drop what int
        // arithmetic carries beyond 16 bits.
        crc = static_cast<std::uint16_t>(crc ^ byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    };
    for (const char c : kPrefix) feed(static_cast<std::uint8_t>(c));
    for (std::size_t i = 0; i < count; ++i) feed(bytes[i]);
    return crc;
}

void ProgressCode::Pack(const Progress& progress, std::uint8_t (&bytes)[kBytes]) {
    std::fill(std::begin(bytes), std::end(bytes), std::uint8_t{0});
    bytes[0] = kVersion;
    // Bits 60 and above are cleared, because Read refuses a code that has them set.
    const std::uint64_t solved = progress.solved & ((std::uint64_t{1} << Progress::kPuzzles) - 1);
    for (int i = 0; i < 8; ++i) bytes[1 + i] = static_cast<std::uint8_t>(solved >> (8 * i));
    // A streak needs its last day and a last day its streak: either alone is written as none.
    const bool hasDay = progress.dayLast >= 0 && progress.streak > 0;
    // Day 20000 is stored as 20001 = 0x4E21, so bytes 9 to 11 hold 21, 4E and 00 in hexadecimal.
    const std::int64_t day = hasDay ? std::min(progress.dayLast, kLatestDay) + 1 : 0;
    for (int i = 0; i < 3; ++i) bytes[9 + i] = static_cast<std::uint8_t>(day >> (8 * i));
    const int streak = hasDay ? std::min(progress.streak, 0xFFFF) : 0;
    bytes[12] = static_cast<std::uint8_t>(streak);
    bytes[13] = static_cast<std::uint8_t>(streak >> 8);
    const GameSettings& s = progress.settings;
    bytes[14] = static_cast<std::uint8_t>(s.musicPercent);
    bytes[15] = static_cast<std::uint8_t>(s.effectsPercent);
    bytes[16] = static_cast<std::uint8_t>(s.turningPercent);
    // Relaxed snap, the cue, calm motion and Russian give 1 | 2 | 1 << 2 | 2 << 4 = 39.
    bytes[17] = static_cast<std::uint8_t>((s.relaxedSnap ? 1 : 0) | (s.cue ? 2 : 0) |
                                          static_cast<int>(s.motion) << 2 | static_cast<int>(s.language) << 4);
    const std::uint16_t crc = Checksum(bytes, kBytes - 2);
    bytes[18] = static_cast<std::uint8_t>(crc >> 8);
    bytes[19] = static_cast<std::uint8_t>(crc);
}

std::string ProgressCode::Encode(const std::uint8_t (&bytes)[kBytes]) {
    std::string chars;
    // 160 bits, five at a time, most significant first.
    for (std::size_t bit = 0; bit < kBytes * 8; bit += 5) {
        // Five bits can straddle two bytes. Version 1 is 00000001, so the first character is 0 and
        // the second begins with the bits 001 left over from that byte.
        int value = 0;
        for (std::size_t b = bit; b < bit + 5; ++b) value = value << 1 | (bytes[b / 8] >> (7 - b % 8) & 1);
        chars += kAlphabet[static_cast<std::size_t>(value)];
    }
    std::string code(kPrefix);
    for (std::size_t i = 0; i < chars.size(); i += 4) code += "-" + chars.substr(i, 4);
    return code;
}

std::string ProgressCode::Write(const Progress& progress) {
    std::uint8_t bytes[kBytes];
    Pack(progress, bytes);
    return Encode(bytes);
}

CodeReading ProgressCode::Read(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (Ignored(c)) continue;
        // The 36th kept character ends the reading, so a huge pasted text is not gathered whole.
        // One character beyond a full code still passes here and is refused further down.
        if (kept.size() > kPrefix.size() + kChars) return {std::nullopt, CodeFault::TooLong};
        kept += c;
    }
    // Comparing digit values instead of characters accepts "ts" as well as "TS".
    if (kept.size() < kPrefix.size() || Digit(kept[0]) != Digit('T') || Digit(kept[1]) != Digit('S'))
        return {std::nullopt, CodeFault::Foreign};
    std::uint8_t bytes[kBytes] = {};
    std::size_t bit = 0;
    for (std::size_t i = kPrefix.size(); i < kept.size(); ++i) {
        const int value = Digit(kept[i]);
        if (value < 0) return {std::nullopt, CodeFault::BadLetter};
        if (bit >= kBytes * 8) return {std::nullopt, CodeFault::TooLong};
        // The highest bit of a character goes in first, undoing Encode; 32 characters of five bits
        // fill the 160 bits exactly. The bytes start at zero, so setting the ones is enough.
        for (int b = 4; b >= 0; --b, ++bit)
            if (value >> b & 1) bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | 0x80 >> bit % 8);
    }
    if (bit < kBytes * 8) return {std::nullopt, CodeFault::Truncated};
    const std::uint16_t crc = static_cast<std::uint16_t>(bytes[18] << 8 | bytes[19]);
    // The checksum is tested before the version, so a mistyped character that alters the version
    // byte is reported as a wrong character and not as a code from another version.
    if (crc != Checksum(bytes, kBytes - 2)) return {std::nullopt, CodeFault::Checksum};
    if (bytes[0] != kVersion) return {std::nullopt, CodeFault::Version};

    Progress progress;
    for (int i = 0; i < 8; ++i) progress.solved |= std::uint64_t{bytes[1 + i]} << (8 * i);
    const std::int64_t day = bytes[9] | bytes[10] << 8 | bytes[11] << 16;
    progress.dayLast = day - 1;
    progress.streak = bytes[12] | bytes[13] << 8;
    GameSettings& s = progress.settings;
    s.musicPercent = bytes[14];
    s.effectsPercent = bytes[15];
    s.turningPercent = bytes[16];
    const int flags = bytes[17];
    s.relaxedSnap = (flags & 1) != 0;
    s.cue = (flags & 2) != 0;
    const int motion = flags >> 2 & 3;
    const int language = flags >> 4 & 3;
    // The checks use the raw numbers, before the casts to the enums. A two-bit field can hold 3,
    // which neither enum has, and a last day without a streak, or a streak without a day,
    // contradicts what Pack writes.
    const bool damaged = progress.solved >> Progress::kPuzzles != 0 || s.musicPercent > 100 ||
                         s.effectsPercent > 100 || s.turningPercent < 50 || s.turningPercent > 200 ||
                         motion > 2 || language > 2 || flags >> 6 != 0 || (progress.dayLast < 0) != (progress.streak == 0);
    if (damaged) return {std::nullopt, CodeFault::Damaged};
    s.motion = static_cast<MotionChoice>(motion);
    s.language = static_cast<LanguageChoice>(language);
    // The fault means nothing beside a progress; TakeCode tests the progress first.
    return {progress, CodeFault::Foreign};
}

std::string_view ProgressCode::Explain(CodeFault fault) {
    switch (fault) {
        case CodeFault::Foreign:
            return "this is not a Turnshard progress code (a code begins with TS)";
        case CodeFault::BadLetter:
            return "the code has a character that no progress code holds";
        case CodeFault::Truncated:
            return "the code is too short: some characters are missing";
        case CodeFault::TooLong:
            return "the code is too long: it has characters too many";
        case CodeFault::Checksum:
            return "the code does not check out: a character is wrong";
        case CodeFault::Version:
            return "the code comes from another version of the game and cannot be read here";
        case CodeFault::Damaged:
            return "the code holds values this game does not know";
    }
    return "";
}

std::string_view ProgressCode::TextKey(CodeFault fault) {
    switch (fault) {
        case CodeFault::Foreign:
            return "CodeForeign";
        case CodeFault::BadLetter:
            return "CodeBadLetter";
        case CodeFault::Truncated:
            return "CodeTruncated";
        case CodeFault::TooLong:
            return "CodeTooLong";
        case CodeFault::Checksum:
            return "CodeChecksum";
        case CodeFault::Version:
            return "CodeVersion";
        case CodeFault::Damaged:
            return "CodeDamaged";
    }
    return "";
}

Progress StoredProgress() {
    Progress progress;
    for (int n = 0; n < Progress::kPuzzles; ++n)
        if (SPlayerPrefs::GetInt(SaveKeys::Puzzle(n), 0) == 1) progress.solved |= std::uint64_t{1} << n;
    const std::int64_t last = SPlayerPrefs::GetLong(kDayLast, kNoDay);
    const int streak = SPlayerPrefs::GetInt(kDayStreak, 0);
    // The day and its streak are taken together or not at all, as in Pack. The same limits apply,
    // so what is gathered here comes back unchanged from Write and Read.
    if (last >= 0 && last <= kLatestDay && streak > 0) {
        progress.dayLast = last;
        progress.streak = std::min(streak, 0xFFFF);
    }
    progress.settings = GameSettings::Load();
    return progress;
}

MergeResult MergeProgress(const Progress& code) {
    MergeResult result;
    for (int n = 0; n < Progress::kPuzzles; ++n) {
        const std::string key = SaveKeys::Puzzle(n);
        if (!code.Solved(n) || SPlayerPrefs::GetInt(key, 0) == 1) continue;
        SPlayerPrefs::SetInt(key, 1);
        ++result.newlySolved;
    }
    const Progress here = StoredProgress();
    // With no day here, dayLast is -1 and any day in the code wins. A later day wins even with a
    // shorter streak: day 20001 with a streak of 1 replaces day 20000 with a streak of 5.
    if (code.dayLast >= 0 && (code.dayLast > here.dayLast || (code.dayLast == here.dayLast && code.streak > here.streak))) {
        SPlayerPrefs::SetLong(kDayLast, code.dayLast);
        SPlayerPrefs::SetInt(kDayStreak, code.streak);
        const std::string solvedKey = DaySolvedKey(code.dayLast);
        // The count rises only when the day was not yet marked as solved, so merging the same code
        // twice does not count the day twice.
        if (SPlayerPrefs::GetInt(solvedKey, 0) != 1) {
            SPlayerPrefs::SetInt(solvedKey, 1);
            SPlayerPrefs::SetInt(kDaySolvedCount, SPlayerPrefs::GetInt(kDaySolvedCount, 0) + 1);
        }
        result.streakTaken = true;
    }
    // Progress from elsewhere means the first-run tutorial has been played there.
    if (code.SolvedCount() > 0 && SPlayerPrefs::GetInt(SaveKeys::Tutorial, 0) == 0) SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    code.settings.Store();
    return result;
}

void ForgetProgress() {
    for (int n = 0; n < Progress::kPuzzles; ++n) SPlayerPrefs::DeleteKey(SaveKeys::Puzzle(n));
    // The last day and the streak tell which per-day entries to delete, so they are read before
    // their own keys go. A last day of 20000 with a streak of 3 deletes the entries of 20000,
    // 19999 and 19998.
    const Progress here = StoredProgress();
    if (here.dayLast >= 0)
        for (int back = 0; back < std::min(here.streak, kForgottenDays); ++back)
            SPlayerPrefs::DeleteKey(DaySolvedKey(here.dayLast - back));
    for (const std::string_view key : {kDayLast, kDayStreak, kDaySolvedCount}) SPlayerPrefs::DeleteKey(key);
}

}  // namespace ts
