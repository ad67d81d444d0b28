// The browser's lasting store: the page's local storage, with a random device id kept beside it.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/backend/web/store/WebPreferenceStore.h"
#include "platform/crypto/Md5.h"  // HexLower
#include "platform/store/PreferencePlatform.h"

namespace ts {
namespace {

constexpr std::string_view kDeviceIdKey = "turnshard.device-id";

bool IsIdText(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The browser gives no machine id: a random one, made on the first visit and kept in the page's storage.
std::string PageDeviceId(bool lasting) {
    if (lasting)
        if (auto kept = PageStorage::Get(kDeviceIdKey); kept && IsIdText(*kept)) return *kept;
    std::array<std::uint8_t, 16> bytes{};
    getentropy(bytes.data(), bytes.size());  // the browser's crypto.getRandomValues
    std::string id = HexLower(bytes);
    if (lasting) PageStorage::Set(kDeviceIdKey, id);
    return id;
}

}  // namespace

PreferencePlatform::UserStore PreferencePlatform::InstallUserStore(std::optional<std::filesystem::path>,
                                                                   std::optional<std::string> deviceId) {
    UserStore result;
    auto store = WebPreferenceStore::Open();
    result.lasting = store != nullptr;
    if (!deviceId) deviceId = PageDeviceId(result.lasting);
    Install(std::move(store), std::move(*deviceId));
    return result;
}

}  // namespace ts
