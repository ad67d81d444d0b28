#include "platform/scene/SceneAssets.h"

#include "platform/assets/AssetFile.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"

namespace ts {

// A scene or template file larger than this is surely not one.
constexpr std::size_t kMaxJsonBytes = std::size_t{16} << 20;

std::optional<std::string> ReadJsonFile(const std::filesystem::path& file) {
    const auto bytes = ReadAssetFile(file, kMaxJsonBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

SceneAssets SceneAssets::FromResources() {
    SceneAssets assets;
    assets.json = [](std::string_view path) -> std::optional<JsonFile> {
        const auto file = Resources::Shared().Resolve(path, ".json");
        if (!file) return std::nullopt;
        auto text = ReadJsonFile(*file);
        if (!text) return std::nullopt;
        return JsonFile{file->string(), std::move(*text)};
    };
    assets.texture = [](std::string_view path) { return Resources::Shared().LoadTexture(path); };
    assets.sprite = [](std::string_view path) { return Resources::Shared().LoadSprite(path); };
    assets.clip = [](std::string_view path) { return AudioSystem::Shared().LoadClip(path); };
    return assets;
}

}  // namespace ts
