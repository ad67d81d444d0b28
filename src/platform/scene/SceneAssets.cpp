/*
 * Connects the scene loader's asset lookups to the shared resources and audio system. The json
 * lookup resolves a path to a file, checks its size and then reads it through ReadJsonFile; the
 * others forward the path directly.
 */
#include "platform/scene/SceneAssets.h"

#include <system_error>

#include "platform/assets/AssetFile.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"

namespace ts {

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
        std::error_code error;
        // An oversized file gets its own answer because ReadJsonFile would only come back empty,
        // as for a missing one. A failed file_size returns the largest possible value, which
        // passes the comparison, so the error is tested after it; such a file goes on to the
        // ordinary read.
        if (std::filesystem::is_regular_file(*file, error) &&
            std::filesystem::file_size(*file, error) > kMaxJsonBytes && !error)
            return JsonFile{
                .label = file->string(),
                .text = {},
                .unusable = "is too large: more than " + std::to_string(kMaxJsonBytes >> 20) + " MiB"};
        auto text = ReadJsonFile(*file);
        if (!text) return std::nullopt;
        return JsonFile{file->string(), std::move(*text)};
    };
    assets.texture = [](std::string_view path) { return Resources::Shared().LoadTexture(path); };
    assets.sprite = [](std::string_view path) { return Resources::Shared().LoadSprite(path); };
    assets.prefetchSprite = [](std::string_view path) { return Resources::Shared().PrefetchSprite(path); };
    assets.clip = [](std::string_view path) { return AudioSystem::Shared().LoadClip(path); };
    return assets;
}

}  // namespace ts
