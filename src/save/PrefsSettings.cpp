/*
 * Edits its own by-value copy of the defaults and tests each override separately, so one rejected
 * text leaves the other two replacements in force.
 */
#include "save/PrefsSettings.h"

namespace ts {

PrefsSettings PrefsSettings::WithOverrides(PrefsSettings defaults, const char* secret, const char* key,
                                           const char* iv) {
    if (secret && IsSecretText(secret)) defaults.secretKey = secret;
    if (key) {
        if (auto block = ParseBlock(key); block && !IsWeakDesKey(*block)) defaults.key = *block;
    }
    if (iv) {
        if (auto block = ParseBlock(iv)) defaults.iv = *block;
    }
    return defaults;
}

}  // namespace ts
