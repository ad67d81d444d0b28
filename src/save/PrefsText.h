#pragma once
// The text forms under which SPlayerPrefs stores typed values, shared with the tools that read them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

class PrefsText {
public:
    PrefsText() = delete;

    // Decimal digits, "-" for negative values, no group separators or leading zeros: "-5", "0".
    static std::string FromInteger(std::int64_t value);
    // General form with at most 7 significant digits and "." whatever the locale: "0.5", "-45",
    // "0.3333333", "1.234568E+08", "1E-05"; "NaN", "Infinity", "-Infinity".
    static std::string FromFloat(float value);

    // Decimal integer with optional white space (space, tab, line breaks) before and after and one leading
    // "+" or "-"; empty unless it fits the type.
    static std::optional<std::int32_t> ToInt(std::string_view text);
    static std::optional<std::int64_t> ToLong(std::string_view text);
    // Decimal number with "." and an optional exponent, the same white space and sign; "Infinity" and "NaN"
    // as FromFloat writes them. Empty beyond float's range.
    static std::optional<float> ToFloat(std::string_view text);
};

}  // namespace ts
