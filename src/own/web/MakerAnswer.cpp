/*
 * Packs a maker's answer into one flat byte string and unpacks it again. Numbers are four-byte
 * words, lowest byte first, and byte strings carry their length in front; nothing marks the
 * fields, so both functions must keep the same order. Decoding reads every field, then judges once
 * at the end.
 */
#include "own/web/MakerAnswer.h"

#include "own/OwnPicture.h"

namespace ts {

namespace {

constexpr std::size_t kMostBytes = std::size_t{64} << 20;  // a byte string of one answer, at most

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

template <typename Bytes>
void PutBytes(std::vector<std::uint8_t>& out, const Bytes& bytes) {
    PutWord(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    // Once false it stays false: later reads return zero or leave their target alone, which is why
    // the decoder can check it once.
    bool ok = true;

    std::uint32_t Word() {
        if (!ok || bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        return value;
    }
    template <typename Bytes>
    void Take(Bytes& into) {
        const std::uint32_t size = Word();
        // The size is tested before assign, so a false length allocates nothing.
        if (!ok || size > kMostBytes || bytes.size() - at < size) {
            ok = false;
            return;
        }
        into.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
};

}  // namespace

std::vector<std::uint8_t> EncodeMakerAnswer(const MakerAnswer& answer) {
    std::vector<std::uint8_t> out;
    // The nine words take 36 of the extra 64 bytes, leaving 28 for error and name; longer texts
    // merely make the vector grow.
    out.reserve(answer.rgba.size() + answer.glb.size() + answer.file.png.size() + 64);
    PutBytes(out, answer.error);
    PutWord(out, static_cast<std::uint32_t>(answer.file.pieces));
    PutWord(out, answer.file.seed);
    PutWord(out, static_cast<std::uint32_t>(answer.identity));
    PutWord(out, static_cast<std::uint32_t>(answer.identity >> 32));
    PutBytes(out, answer.file.name);
    PutBytes(out, answer.glb);
    PutBytes(out, answer.rgba);
    PutBytes(out, answer.file.png);
    return out;
}

std::optional<MakerAnswer> DecodeMakerAnswer(std::span<const std::uint8_t> bytes) {
    Reader in{bytes};
    MakerAnswer answer;
    in.Take(answer.error);
    answer.file.pieces = static_cast<int>(in.Word());
    answer.file.seed = in.Word();
    // Read in its own statement because the operands of | have no fixed order of evaluation, and
    // the halves could otherwise be swapped.
    const std::uint64_t low = in.Word();
    answer.identity = low | (static_cast<std::uint64_t>(in.Word()) << 32);
    in.Take(answer.file.name);
    in.Take(answer.glb);
    in.Take(answer.rgba);
    in.Take(answer.file.png);
    if (!in.ok || in.at != bytes.size()) return std::nullopt;
    if (!answer.rgba.empty() && answer.rgba.size() != static_cast<std::size_t>(kOwnSide) * kOwnSide * 4)
        return std::nullopt;
    // The word is cast to int, so a large one can turn negative, hence the lower bound. Zero
    // passes here, though ParseTurnshard wants at least kMinPieces.
    if (answer.file.pieces < 0 || answer.file.pieces > kMaxPieces || answer.file.name.size() > kMaxNameBytes)
        return std::nullopt;
    return answer;
}

}  // namespace ts
