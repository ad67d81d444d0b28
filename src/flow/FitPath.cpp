#include "flow/FitPath.h"

#include <cstddef>

namespace ts {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Whether byte `i` of `text` starts a UTF-8 sequence (so that a cut there splits no character).
bool StartsCharacter(std::string_view text, std::size_t i) {
    return i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

}  // namespace

std::string FitPath(std::string_view path, float width, const std::function<float(std::string_view)>& measure) {
    if (measure(path) <= width) return std::string(path);
    // Leading folders give way, one at a time.
    for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        const std::string shorter = std::string(kEllipsis) + std::string(path.substr(slash));
        if (measure(shorter) <= width) return shorter;
    }
    // The name alone is too wide: keep its start and its end, about as much of each.
    const std::size_t last = path.rfind('/');
    const std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
    const std::string lead = last == std::string_view::npos ? std::string() : std::string(kEllipsis) + "/";
    for (std::size_t keep = name.size(); keep-- > 1;) {
        std::size_t head = (keep + 1) / 2;
        std::size_t tail = name.size() - (keep - head);
        while (head > 0 && !StartsCharacter(name, head)) --head;
        while (tail < name.size() && !StartsCharacter(name, tail)) ++tail;
        const std::string cut =
            lead + std::string(name.substr(0, head)) + std::string(kEllipsis) + std::string(name.substr(tail));
        if (measure(cut) <= width) return cut;
    }
    return std::string(kEllipsis);
}

}  // namespace ts
