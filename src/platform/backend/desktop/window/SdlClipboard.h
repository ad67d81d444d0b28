#pragma once
// The desktop's clipboard as text, through SDL (its video part must be up: a window is open). Empty
// when it holds no text; a text longer than kMaxClipboardBytes is not read (no code is near it).
#include <cstddef>
#include <optional>
#include <string>

namespace ts {

inline constexpr std::size_t kMaxClipboardBytes = 4096;

std::optional<std::string> ClipboardText();

}  // namespace ts
