#pragma once
// The three build values that protect the saved entries: the secret text joined into every stored name,
// and the DES key and initialisation vector of every stored value. A build reads only what a build with
// the same three values wrote. They are never logged or printed.
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/DesCbc.h"

namespace ts {

struct PrefsSettings {
    static constexpr std::size_t kSecretLength = 53;

    std::string secretKey;  // 53 ASCII letters and digits
    DesBlock key{};
    DesBlock iv{};

    // 53 ASCII letters (either case) and digits, nothing else.
    static constexpr bool IsSecretText(std::string_view text) {
        if (text.size() != kSecretLength) return false;
        for (char c : text) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
        }
        return true;
    }

    // Exactly 16 hexadecimal digits (either case), first byte first.
    static constexpr std::optional<DesBlock> ParseBlock(std::string_view hex) {
        if (hex.size() != 16) return std::nullopt;
        DesBlock block{};
        for (std::size_t i = 0; i < hex.size(); ++i) {
            const char c = hex[i];
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            block[i / 2] = static_cast<std::uint8_t>(block[i / 2] << 4 | digit);
        }
        return block;
    }

    // Each given text (null: not set) replaces its value in `defaults` only when it has the right form:
    // the secret as IsSecretText, the key as ParseBlock and not a weak DES key, the vector as ParseBlock.
    // A text of any other form is ignored and the default holds.
    static PrefsSettings WithOverrides(PrefsSettings defaults, const char* secret, const char* key,
                                       const char* iv);
};

}  // namespace ts
