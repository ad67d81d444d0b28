/*
 * Turns a puzzle into the bytes of a shareable file and back. Writing appends the fields in a
 * fixed order behind the mark; parsing checks total size and mark first, then moves a cursor
 * through the same fields, so the two functions must change together. A failed check returns
 * nullopt with a reason, and the result is filled only after the last check has passed.
 */
#include "own/TurnshardFile.h"

#include <algorithm>

#include "platform/assets/PictureDecoder.h"

namespace ts {

namespace {

constexpr char kMark[8] = {'T', 'U', 'R', 'N', 'S', 'H', 'R', 'D'};

// Writes the lowest byte first whatever the machine's own order: 40 in two bytes becomes 28 00 in
// hex. Bits above the width are dropped without notice, so the caller picks a width that holds the
// value.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Take(int size, std::uint32_t& value) {
        if (bytes_.size() - at_ < static_cast<std::size_t>(size)) return false;
        value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes_[at_ + static_cast<std::size_t>(i)];
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool Span(std::size_t size, std::span<const std::uint8_t>& out) {
        // Compares with what is left instead of adding to at_, so a huge length read from the file
        // cannot overflow the sum. The result is a view into the caller's bytes; nothing is copied
        // yet.
        if (bytes_.size() - at_ < size) return false;
        out = bytes_.subspan(at_, size);
        at_ += size;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    // Starts just behind the eight-byte mark, so HasTurnshardMark must have passed first: on a
    // shorter input the subtractions above would wrap and let reads run past the end.
    std::size_t at_ = 8;
};

std::optional<TurnshardPuzzle> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

bool HasTurnshardMark(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kMark && std::equal(kMark, kMark + sizeof kMark, bytes.begin());
}

std::vector<std::uint8_t> EncodeTurnshard(const TurnshardPuzzle& puzzle) {
    std::vector<std::uint8_t> out(kMark, kMark + sizeof kMark);
    // ParseTurnshard refuses a name over kMaxNameBytes, so a longer one is cut here, and the
    // length written below is that of the cut name.
    const std::string name = puzzle.name.substr(0, kMaxNameBytes);
    Put(out, kTurnshardVersion, 2);
    Put(out, static_cast<std::uint32_t>(puzzle.pieces), 2);
    Put(out, puzzle.seed, 4);
    Put(out, static_cast<std::uint32_t>(name.size()), 2);
    out.insert(out.end(), name.begin(), name.end());
    Put(out, static_cast<std::uint32_t>(puzzle.png.size()), 4);
    out.insert(out.end(), puzzle.png.begin(), puzzle.png.end());
    return out;
}

std::optional<TurnshardPuzzle> ParseTurnshard(std::span<const std::uint8_t> bytes, std::string* why) {
    if (bytes.size() > kMaxTurnshardBytes) return Refuse(why, "the .turnshard file is too large");
    if (!HasTurnshardMark(bytes)) return Refuse(why, "not a .turnshard file");
    Reader reader(bytes);
    std::uint32_t version = 0, pieces = 0, seed = 0, nameLength = 0, pngLength = 0;
    if (!reader.Take(2, version)) return Refuse(why, "the .turnshard file is cut short");
    if (version != kTurnshardVersion)
        return Refuse(why, "the .turnshard file comes from a later version of the game");
    if (!reader.Take(2, pieces) || !reader.Take(4, seed) || !reader.Take(2, nameLength))
        return Refuse(why, "the .turnshard file is cut short");
    if (pieces < static_cast<std::uint32_t>(kMinPieces) || pieces > static_cast<std::uint32_t>(kMaxPieces))
        return Refuse(why, "the .turnshard file asks for a number of pieces the game does not make");
    if (nameLength > kMaxNameBytes) return Refuse(why, "the .turnshard file's name is too long");
    std::span<const std::uint8_t> name, png;
    if (!reader.Span(nameLength, name) || !reader.Take(4, pngLength) || !reader.Span(pngLength, png))
        return Refuse(why, "the .turnshard file is cut short");
    if (!reader.AtEnd()) return Refuse(why, "the .turnshard file has bytes after its picture");
    if (!HasPngSignature(png)) return Refuse(why, "the .turnshard file's picture is not a PNG");
    TurnshardPuzzle puzzle;
    puzzle.pieces = static_cast<int>(pieces);
    puzzle.seed = seed;
    puzzle.name.assign(name.begin(), name.end());
    puzzle.png.assign(png.begin(), png.end());
    return puzzle;
}

}  // namespace ts
