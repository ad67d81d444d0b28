#include "platform/backend/web/services/WebServices.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/backend/web/store/WebPreferenceStore.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/Haptics.h"
#include "platform/services/CardRatingPrompt.h"
#include "platform/services/AnalyticsLine.h"
#include "platform/services/Services.h"
#include "platform/services/ShareSheet.h"

// clang-format off
// Hands the bytes to the browser's share sheet when it takes files, else downloads them under
// `name`. Returns at once; the share sheet answers later, and nothing of it comes back.
EM_JS(void, ts_share_file, (const std::uint8_t* bytes, int size, const char* name, const char* type), {
    const fileName = UTF8ToString(name);
    const mime = UTF8ToString(type);
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: mime});
    const download = () => {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    };
    let file = null;
    try { file = new File([blob], fileName, {type: mime}); } catch (e) {}
    if (file && navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
        navigator.share({files: [file]}).catch((e) => { if (e && e.name !== "AbortError") download(); });
    } else {
        download();
    }
    if (Module.onShared) Module.onShared(fileName, size);
});
// A short buzz where the device has a vibration motor (phones); elsewhere nothing.
EM_JS(void, ts_vibrate, (int milliseconds), {
    try { if (navigator.vibrate) navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

namespace ts {
namespace {

constexpr std::uintmax_t kMaxSharedBytes = 32u << 20;

class WebShareSheet final : public ShareSheet {
public:
    std::optional<std::string> Share(const ShareRequest& request) override {
        if (request.Files().empty()) return std::nullopt;
        const ShareRequest::File& file = request.Files().front();
        std::error_code error;
        const auto size = std::filesystem::file_size(file.path, error);
        if (error || size == 0 || size > kMaxSharedBytes) return std::nullopt;
        std::ifstream in(file.path, std::ios::binary);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return std::nullopt;
        ts_share_file(bytes.data(), static_cast<int>(bytes.size()), "sharedimg.jpg",
                      file.mimeType.value_or("image/jpeg").c_str());
        return std::nullopt;  // the browser's sheet (or its download bar) shows the rest
    }
};

// Appends one line to the kept analytics text, dropping whole lines from its start beyond the limit.
void KeepLine(const std::string& line) {
    std::string kept = PageStorage::Get(kAnalyticsKey).value_or(std::string());
    kept += line;
    if (kept.size() > kMaxAnalyticsBytes) {
        const std::size_t cut = kept.find('\n', kept.size() - kMaxAnalyticsBytes);
        kept.erase(0, cut == std::string::npos ? kept.size() : cut + 1);
    }
    PageStorage::Set(kAnalyticsKey, kept);  // a refused write costs the event, as a full disk would
}

class WebAnalytics final : public AnalyticsSink {
public:
    void LogEvent(std::string_view event, std::string_view parameter, std::int32_t value) override {
        KeepLine(AnalyticsLine(std::chrono::system_clock::now(), event, parameter, value));
    }
};

class WebCacheFolder final : public CacheFolder {
public:
    std::optional<std::filesystem::path> Path() override {
        const std::filesystem::path folder = "/tmp/turnshard";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
        return folder;
    }
};

class WebHaptics final : public Haptics {
public:
    void Vibrate(int milliseconds) override { ts_vibrate(milliseconds); }
};

}  // namespace

void InstallWebServices() {
    Services::Install(std::make_unique<WebShareSheet>());
    Services::Install(std::make_unique<WebAnalytics>());
    Services::Install(std::make_unique<CardRatingPrompt>());
    Services::Install(std::make_unique<WebCacheFolder>());
    Services::Install(std::make_unique<WebHaptics>());
}

}  // namespace ts
