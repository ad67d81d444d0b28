#include "puzzlemaker/SeededRandom.h"

#include <cassert>

namespace ts::maker {

double SeededRandom::Unit() {
    const std::uint64_t high = engine() >> 5;                                     // 27 bits
    const std::uint64_t low = engine() >> 6;                                      // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);  // / 2^53
}

std::uint32_t SeededRandom::Below(std::uint32_t count) {
    assert(count >= 1 && "SeededRandom::Below needs a count of at least 1");
    // Rejection sampling: accept only values below the largest multiple of count, so every
    // remainder is equally likely.
    const std::uint64_t span = std::uint64_t{1} << 32;
    const std::uint64_t limit = span - span % count;
    for (;;) {
        const std::uint64_t value = engine();
        if (value < limit) return static_cast<std::uint32_t>(value % count);
    }
}

}  // namespace ts::maker
