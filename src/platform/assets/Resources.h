#pragma once
// Loading by path from the assets folder, as the game names its resources: "Objects/12" is
// assets/Objects/12.glb, "Textures/12" is assets/Textures/12.png, "Localization/EN" is
// assets/Localization/EN.txt. A missing or unsuitable resource gives nullptr (or an empty
// optional), never a crash, and nothing is logged.
//
// Pictures come in two kinds of load, and the caller says which it wants:
// - readable (LoadTexture): the pixels stay on the processor for as long as the texture is held,
//   for code that reads them (GetPixel, Pixels). A drawer may draw it too; it keeps its pixels.
// - drawable (LoadDrawableTexture, LoadSprite, LoadSpriteAsync): made for drawing, with its mip
//   chain ready; it lets its pixels go once the renderer has uploaded it (see Texture), so a picture
//   on the GPU costs no memory on the processor. Its GetPixel then reads transparent black.
// Only PNG files are pictures, whatever they are called (see PictureDecoder).
//
// Decodes are shared where the pixels are still there: a drawable made while a readable texture of
// the same file is held (or the other way round, before the drawable's upload) copies its pixels
// instead of decoding again, and a load of either kind joins a decode in flight. A readable load
// after the drawable has gone to the GPU decodes the file again. Asynchronous sprite loads decode
// (and scale down, and make the mip chain) on a worker thread; the caller polls its request once a
// frame and the result is finished on the main thread.
//
// Drawable loads may ask for the picture at most `maxSide` pixels on its longer side (0: as it is):
// it is scaled down as it is decoded by a box filter of whole pixel blocks (Texture's ShrinkToFit),
// and each size is a cache entry of its own.
//
// Cache: weak. A texture, sprite or template stays cached while anyone holds it; a load of the same
// file meanwhile returns the very same object, and one that nobody holds any more is read again
// when next asked for. Loaded textures are shared, so they are read-only: code that wants to change
// pixels makes a Texture of its own. Readable and drawable textures of one file are distinct objects. A load asked for while the same picture is still decoding (an
// asynchronous load in flight) joins that decode instead of starting another.
//
// Everything here runs on the main thread, except the decoding inside the asynchronous loads.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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
    // Blocks until the decode has finished, so that the next Done() is true; where no worker has
    // started it (a build without threads, loads held), it is made on this thread. A frame calls it only
    // where it cannot go on without the picture.
    virtual void Wait() = 0;
};

// What `request` gave once its picture is decoded (waiting for that first with `wait`), the request
// then let go; empty while it is still on its way, or without a request. The sprite it holds is null
// for a missing or undecodable picture.
std::optional<std::shared_ptr<Sprite>> TakeDecoded(std::unique_ptr<SpriteRequest>& request, bool wait);

class Resources {
public:
    // The process-wide instance (Singletons: fresh after Singletons::ResetAll); its folder defaults
    // to the installed game's assets beside its program, else the build's (see AssetsFolder.h).
    static Resources& Shared();

    // Changing the folder empties the caches.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    // "path.glb" first, then the registered loaders' extensions in the order registered; a .glb that
    // is there but malformed gives nullptr without trying the others.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path);
    // A readable texture: its pixels stay while it is held (the hint, the share picture).
    std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // A drawable-only texture (a material's picture), at most `maxSide` on its longer side.
    std::shared_ptr<Texture> LoadDrawableTexture(std::string_view path, int maxSide = 0);
    // A sprite over the whole of a drawable texture, at most `maxSide` on its longer side.
    std::shared_ptr<Sprite> LoadSprite(std::string_view path, int maxSide = 0);
    // The same, decoded on a worker: a menu tile asks for its picture at the size it is shown.
    std::unique_ptr<SpriteRequest> LoadSpriteAsync(std::string_view path, int maxSide = 0);
    // Starts decoding on a worker the picture a LoadSprite of the same path and size will ask for soon
    // (a scene being loaded names it), so that the load finds it decoded or on its way. The token keeps
    // the decode wanted: dropped before a worker has started it, the decode is never made. Null when
    // there is nothing to start (the sprite is loaded already, or the path leaves the folder).
    std::shared_ptr<const void> PrefetchSprite(std::string_view path, int maxSide = 0);
    // Whether the picture a drawable load of this path and size would give is decoding now (started
    // by PrefetchSprite or LoadSpriteAsync and not yet taken by a load): a load now would wait for it,
    // a LoadSpriteAsync joins it.
    bool Decoding(std::string_view path, int maxSide = 0) const;
    // Runs that must play the same every time (a fixed frame step, a replay) cannot let a worker's
    // speed decide in which frame a picture arrives: with this on, an asynchronous load has decoded by
    // the time it is returned, so its first Done() is true. Off by default.
    void SetLoadsAtOnce(bool atOnce) { loadsAtOnce_ = atOnce; }
    // While held, the decodes that LoadSpriteAsync starts wait in a queue of their own instead of going
    // to the workers: a start holds them until its first frame is shown, since that frame shows none of
    // their pictures and they would compete with the driver's start for the processor. A load that
    // wants one of them now takes it over as ever. Not held by default.
    void HoldAsyncLoads();
    void ReleaseAsyncLoads();
    bool HoldsAsyncLoads() const;
    bool LoadsAtOnce() const { return loadsAtOnce_; }
    // Decodes pictures waiting for the decode pool on this thread for about `budget`: what a build
    // without threads (DecodePool::kHasWorkers false) calls once a frame. The number decoded.
    int RunQueuedDecodes(std::chrono::microseconds budget);
    // Pictures and models made by the game itself (a player's own picture cut into a puzzle) stand
    // under a path of the folder as if they were files there: while mounted, every load of `path`
    // (a template load, or any picture load at any size) gives the mounted object, whatever the
    // folder holds. The texture keeps its pixels, so readers (the hint, sharing) find them. A null
    // template or texture mounts only the other. Unmount drops both; mounts outlive SetRoot.
    void Mount(std::string path, std::shared_ptr<const ObjectTemplate> model, std::shared_ptr<Texture> picture);
    // A picture file outside the folder standing under `path`, loaded (and cached, and decoded on a
    // worker for the asynchronous loads) as the folder's own are, while no texture is mounted there.
    void MountFile(std::string path, std::filesystem::path file);
    void Unmount(std::string_view path);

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
    bool loadsAtOnce_ = false;
    struct Mounted {
        std::shared_ptr<const ObjectTemplate> model;
        std::shared_ptr<Texture> picture;
        std::filesystem::path file;
    };
    std::map<std::string, Mounted, std::less<>> mounts_;
    const Mounted* MountAt(std::string_view path) const;
    std::shared_ptr<Cache> cache_;  // shared with the asynchronous requests, which hold it weakly
};

}  // namespace ts
