#include "save/PrefsText.h"

#include <charconv>
#include <cmath>

namespace ts {

namespace {

// The white space a number may have before and after it.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Decimal integer of type T: white space before and after, one leading sign, digits; must fit T.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = Trim(text);
    std::size_t firstDigit = 0;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);  // from_chars takes "-" itself, but not "+"
    } else if (!text.empty() && text.front() == '-') {
        firstDigit = 1;
    }
    if (text.size() <= firstDigit || text[firstDigit] < '0' || text[firstDigit] > '9') return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> PrefsText::ToFloat(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    // from_chars reads "inf", "infinity" and "nan" in any case, so "Infinity" and "NaN" come back.
    float value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int32_t> PrefsText::ToInt(std::string_view text) {
    return ParseInteger<std::int32_t>(text);
}

std::optional<std::int64_t> PrefsText::ToLong(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}

std::string PrefsText::FromInteger(std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string PrefsText::FromFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    // Like printf's %.7G: fixed between 1E-05 and 1E+07, else with an exponent of at least two digits.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    std::string out(text, result.ptr);
    for (char& c : out) {
        if (c == 'e') c = 'E';
    }
    return out;
}

}  // namespace ts
