#pragma once
// Where the scene loader gets what a scene file names by path: other JSON files (the scene itself,
// templates), textures, sprites and sound clips. Paths are asset paths without extension ("Scenes/main",
// "UI/Tile", "Textures/12"). The game reads them from Resources::Shared(); a test can hand in files
// from memory. A missing function or a null answer means "nothing there".
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

class AudioClip;
class Texture;
struct Sprite;

struct JsonFile {
    std::string label;  // how messages name the file: "assets/UI/Tile.json"
    std::string text;
    // Set when a file is there but cannot be used, saying why ("is too large: ..."); `text` is empty.
    std::optional<std::string> unusable{};
};

struct SceneAssets {
    std::function<std::optional<JsonFile>(std::string_view path)> json;
    std::function<std::shared_ptr<Texture>(std::string_view path)> texture;
    std::function<std::shared_ptr<Sprite>(std::string_view path)> sprite;
    std::function<std::shared_ptr<AudioClip>(std::string_view path)> clip;
    // Optional: starts decoding the sprite at `path` off the main thread, ahead of the `sprite` call
    // that will ask for it (the loader asks once every component of the file has its values). The
    // token keeps that decode wanted until then; null when there is nothing to start.
    std::function<std::shared_ptr<const void>(std::string_view path)> prefetchSprite;

    // Reads through Resources::Shared() (clips through AudioSystem::Shared()), looked up on every call (so a test that resets or re-roots
    // it is seen). JSON files are PATH.json under the assets folder; paths that would leave the
    // folder find nothing.
    static SceneAssets FromResources();
};

// A scene or template file larger than this is surely not one.
inline constexpr std::size_t kMaxJsonBytes = std::size_t{16} << 20;

// The text of a JSON asset file; empty when it cannot be read or is implausibly large (kMaxJsonBytes).
std::optional<std::string> ReadJsonFile(const std::filesystem::path& file);

}  // namespace ts
