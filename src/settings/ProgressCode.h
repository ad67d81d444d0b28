#pragma once
// Progress moved to another device by a short code, with no server between: the shipped puzzles
// solved, the puzzle of the day's streak and the panel's settings, checksummed, written in Crockford's
// base 32 (digits and upper-case letters without I, L, O and U, so that it reads aloud and types
// well) after the prefix "TS", in groups of four:
//
//   TS-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX
//
// The 20 bytes behind the 32 characters: the version (1); the puzzles 0 .. 59 as bits, puzzle n in
// bit n % 8 of byte n / 8; the last day of the day's puzzle solved plus one (0: none; days from
// 1970-01-01) in three bytes and the streak in two, both least significant byte first; the music and
// effects volumes and the turning sensitivity in percent; a byte of flags (relaxed snap, the cue,
// two bits of motion, two of language); and a CRC-16 (CCITT, initial 0xFFFF) of "TS" and the bytes
// before it, most significant byte first.
//
// Reading forgives what people do to a code they copy: letter case, spaces and dashes anywhere, O
// for zero, I and L for one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/GameSettings.h"

namespace ts {

struct Progress {
    static constexpr int kPuzzles = 60;  // the shipped puzzles, 0 .. 59

    std::uint64_t solved = 0;    // bit n: puzzle n solved
    std::int64_t dayLast = -1;   // the last day solved; below 0: none
    int streak = 0;
    GameSettings settings;

    bool Solved(int puzzle) const { return puzzle >= 0 && puzzle < kPuzzles && (solved >> puzzle & 1) != 0; }
    int SolvedCount() const;
    friend bool operator==(const Progress&, const Progress&) = default;
};

enum class CodeFault : std::uint8_t {
    Foreign,     // does not begin with "TS": not a code of this game
    BadLetter,   // a character that no code holds
    Truncated,   // too few characters
    TooLong,     // too many characters
    Checksum,    // the checksum does not match: a character was misread or mistyped
    Version,     // a version of the code this game does not read (a newer game's)
    Damaged,     // checksummed, yet holding values outside their ranges
};

struct CodeReading {
    std::optional<Progress> progress;
    CodeFault fault = CodeFault::Foreign;  // when there is no progress
};

class ProgressCode {
public:
    static constexpr int kVersion = 1;
    static constexpr std::size_t kBytes = 20;
    static constexpr std::size_t kChars = 32;  // after the prefix

    // The code of `progress`: "TS-" and eight groups of four characters.
    static std::string Write(const Progress& progress);
    static CodeReading Read(std::string_view text);
    // One line for a person, in English (the command line's).
    static std::string_view Explain(CodeFault fault);
    // The key of the same line in the game's word tables.
    static std::string_view TextKey(CodeFault fault);

    // The bytes of a code for a given version and checksum state: what Write puts behind the
    // prefix, exposed for the tests that build codes a game would not write.
    static std::string Encode(const std::uint8_t (&bytes)[kBytes]);
    static void Pack(const Progress& progress, std::uint8_t (&bytes)[kBytes]);
    static std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t count);
};

// The progress kept in the protected store now: the shipped puzzles' "Puzzle_<n>", the day's
// "DayLast" and "DayStreak", and the settings.
Progress StoredProgress();

// What merging a code did.
struct MergeResult {
    int newlySolved = 0;  // puzzles solved in the code and not here before
    bool streakTaken = false;
};

// Merges `code` into the store: a puzzle solved on either side is solved; the day's streak is the one
// whose last day is later (the longer one on the same day); the settings are the code's. A code with
// a puzzle solved counts the first-run tutorial as played.
MergeResult MergeProgress(const Progress& code);

// Forgets every solved puzzle and the day's record (the settings stay).
void ForgetProgress();

}  // namespace ts
