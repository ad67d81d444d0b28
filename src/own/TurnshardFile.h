#pragma once
// A .turnshard file: one puzzle to share, whole. The maker is deterministic, so the picture, the
// number of pieces and the maker's seed give the receiver the very same pieces.
//
// Layout (integers little-endian):
//   bytes 0..7    "TURNSHRD"
//   u16           format version, 1
//   u16           pieces, kMinPieces to kMaxPieces
//   u32           the maker's seed
//   u16           name length N, at most kMaxNameBytes, then N bytes of UTF-8: the puzzle's name
//   u32           picture length P, then P bytes: a PNG of kOwnSide x kOwnSide pixels, the picture
//                 as the maker cuts it (already cropped and rounded)
// Nothing may follow. A file over kMaxTurnshardBytes is refused unread, and so is a later version.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ts {

inline constexpr std::uint16_t kTurnshardVersion = 1;
inline constexpr std::size_t kMaxTurnshardBytes = std::size_t{12} << 20;
inline constexpr int kMinPieces = 4;
inline constexpr int kMaxPieces = 200;
inline constexpr std::size_t kMaxNameBytes = 200;

struct TurnshardPuzzle {
    int pieces = 40;
    std::uint32_t seed = 1;
    std::string name;
    std::vector<std::uint8_t> png;
    friend bool operator==(const TurnshardPuzzle&, const TurnshardPuzzle&) = default;
};

// True when the bytes start like a .turnshard file (its eight-byte mark).
bool HasTurnshardMark(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> EncodeTurnshard(const TurnshardPuzzle& puzzle);

// The puzzle, or nullopt with a one-line reason in `why`. The PNG is only checked for its signature
// here; decoding it is the caller's (hostile) work.
std::optional<TurnshardPuzzle> ParseTurnshard(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

}  // namespace ts
