#pragma once
// Loading by path from the assets folder, as the game names its resources: "Objects/12" is
// assets/Objects/12.glb, "Textures/12" is assets/Textures/12.png, "Localization/EN" is
// assets/Localization/EN.txt. A missing or unsuitable resource gives nullptr (or an empty
// optional), never a crash, and nothing is logged.
//
// Pictures are decoded once: a picture asked for as a texture and as a sprite shares one decode.
// Asynchronous sprite loads decode on a worker thread; the caller polls its request once a frame
// and the result is finished on the main thread.
//
// Cache: weak. A texture, sprite or template stays cached while anyone holds it; a load of the same
// file meanwhile returns the very same object, and one that nobody holds any more is read again
// when next asked for. Loaded textures are shared, so they are read-only: code that wants to change
// pixels makes a Texture of its own. A load asked for while the same picture is still decoding (an
// asynchronous load in flight) joins that decode instead of starting another.
//
// Everything here runs on the main thread, except the decoding inside the asynchronous loads.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

class ObjectTemplate;
class Texture;
struct Sprite;

// One asynchronous load; poll Done() once a frame, then take Result() (nullptr: missing). A request
// may outlive its Resources; it then still finishes, without entering any cache.
class SpriteRequest {
public:
    virtual ~SpriteRequest() = default;
    // True once the picture has been decoded; the first true call makes the sprite (main thread).
    virtual bool Done() = 0;
    // The sprite, or nullptr while not Done() and for a missing or undecodable picture.
    virtual std::shared_ptr<Sprite> Result() = 0;
    // Blocks until the decode has finished, so that the next Done() is true: for tests and tools,
    // never for a frame.
    virtual void Wait() = 0;
};

class Resources {
public:
    // The process-wide instance (Singletons: fresh after Singletons::ResetAll); its folder defaults
    // to the build's assets folder.
    static Resources& Shared();

    // Changing the folder empties the caches.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    // "path.glb" first, then the registered loaders' extensions in the order registered; a .glb that
    // is there but malformed gives nullptr without trying the others.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path);
    std::shared_ptr<Texture> LoadTexture(std::string_view path);
    std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    std::unique_ptr<SpriteRequest> LoadSpriteAsync(std::string_view path);
    // The whole ".txt" file, without a leading UTF-8 byte order mark. Not cached.
    std::optional<std::string> LoadText(std::string_view path);

    // Loaders for other template kinds by file extension (".json"), registered by the scene layer.
    using TemplateLoader = std::function<std::shared_ptr<const ObjectTemplate>(
        const std::filesystem::path& file, std::string_view path)>;
    void RegisterTemplateLoader(std::string extension, TemplateLoader loader);

    // A path inside the assets folder; nullopt for paths that would leave it ("..", absolute).
    // Segments are separated by '/': an empty path, an empty, "." or ".." segment, a backslash, a
    // colon or a NUL give nullopt. `extension` (".png") is added unless the path already ends in it.
    std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view extension) const;

    // What the loads have cost so far: files decoded or parsed (successful or not). For tests and
    // benchmarks.
    struct LoadStats {
        int pictureDecodes = 0;
        int templateLoads = 0;
    };
    LoadStats Stats() const;

    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

private:
    struct Cache;
    std::filesystem::path root_;
    std::shared_ptr<Cache> cache_;  // shared with the asynchronous requests, which hold it weakly
};

}  // namespace ts
