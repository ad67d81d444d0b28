#pragma once
// Loading by path from the assets folder, as the game names its resources: "Objects/12" is
// assets/Objects/12.glb, "Textures/12" is assets/Textures/12.png, "Localization/EN" is
// assets/Localization/EN.txt. A missing or unsuitable resource gives nullptr (or an empty
// optional), never a crash, and nothing is logged.
//
// Pictures are decoded once: a picture asked for as a texture and as a sprite shares one decode.
// Asynchronous sprite loads decode on a worker thread; the caller polls its request once a frame
// and the result is finished on the main thread.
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

// One asynchronous load; poll Done() once a frame, then take Result() (nullptr: missing).
class SpriteRequest {
public:
    virtual ~SpriteRequest() = default;
    virtual bool Done() = 0;
    virtual std::shared_ptr<Sprite> Result() = 0;
};

class Resources {
public:
    // The process-wide instance; its folder defaults to the build's assets folder.
    static Resources& Shared();

    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path);
    std::shared_ptr<Texture> LoadTexture(std::string_view path);
    std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    std::unique_ptr<SpriteRequest> LoadSpriteAsync(std::string_view path);
    std::optional<std::string> LoadText(std::string_view path);

    // Loaders for other template kinds by file extension (".json"), registered by the scene layer.
    using TemplateLoader = std::function<std::shared_ptr<const ObjectTemplate>(const std::filesystem::path& file,
                                                                              std::string_view path)>;
    void RegisterTemplateLoader(std::string extension, TemplateLoader loader);

    // A path inside the assets folder; nullopt for paths that would leave it ("..", absolute).
    std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view extension) const;

    Resources();
    ~Resources();

private:
    struct Cache;
    std::filesystem::path root_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace ts
