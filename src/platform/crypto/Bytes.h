#pragma once
// Byte buffers shared by the crypto helpers.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ts {

using Bytes = std::vector<std::uint8_t>;

// Views the characters of a text as bytes; the view lives as long as the text.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace ts
