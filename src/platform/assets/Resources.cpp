#include "platform/assets/Resources.h"

#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/assets/AssetFile.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/DecodePool.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"

namespace ts {

namespace {

constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxModelFileBytes = std::size_t{256} << 20;

bool IsFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

template <class T>
using WeakCache = std::map<std::string, std::weak_ptr<T>, std::less<>>;

template <class T>
std::shared_ptr<T> Alive(const WeakCache<T>& cache, const std::string& key) {
    const auto found = cache.find(key);
    return found == cache.end() ? nullptr : found->second.lock();
}

// The cache key of a picture drawn at most `maxSide` pixels on its longer side (0: as it is).
std::string SizedKey(const std::string& key, int maxSide) {
    return maxSide > 0 ? key + "#" + std::to_string(maxSide) : key;
}

// Where a load of the picture in `file`, at most `maxSide` pixels on its longer side, is kept.
struct PictureEntry {
    int maxSide;          // 0: as it is
    std::string fileKey;  // the whole picture's key, as readable textures are kept
    std::string key;      // this size's key, as drawables, sprites and decodes in flight are kept
};

PictureEntry EntryOf(const std::filesystem::path& file, int maxSide) {
    PictureEntry entry{std::max(maxSide, 0), file.generic_string(), {}};
    entry.key = SizedKey(entry.fileKey, entry.maxSide);
    return entry;
}

// A readable texture with the pixels of `source`, which must have them.
std::shared_ptr<Texture> ReadableCopy(const Texture& source, std::string_view name) {
    const auto pixels = source.Pixels();
    auto texture = std::make_shared<Texture>(source.Width(), source.Height(),
                                             std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
    texture->name = std::string(name);
    return texture;
}

// A drawable-only texture, at most `maxSide` on its longer side, from the pixels of `source`.
std::shared_ptr<Texture> DrawableCopy(const Texture& source, int maxSide, std::string_view name) {
    const auto pixels = source.Pixels();
    return MakeDrawable(PrepareDrawable(source.Width(), source.Height(),
                                        std::vector<std::uint8_t>(pixels.begin(), pixels.end()), maxSide),
                        name);
}

// What Resources keeps between loads; keys are the resolved file paths, so that two spellings of
// one file share their entry, with the size limit after a '#' for pictures scaled down. Main thread
// only, apart from the pool's own locking.
struct LoadCache {
    WeakCache<const ObjectTemplate> templates;
    WeakCache<Texture> readable;   // textures that keep their pixels
    WeakCache<Texture> drawables;  // drawable-only textures, by sized key
    WeakCache<Sprite> sprites;     // by sized key
    WeakCache<PictureJob> decoding;  // pictures in flight, by sized key; a job nobody waits for expires
    std::vector<std::pair<std::string, Resources::TemplateLoader>> loaders;
    Resources::LoadStats stats;
    DecodePool pool;  // last, so that its workers stop before anything else goes

    void Clear() {
        templates.clear();
        readable.clear();
        drawables.clear();
        sprites.clear();
        decoding.clear();
    }

    // The texture of a decoded job, which enters the cache under `key`.
    std::shared_ptr<Texture> Finish(PictureJob& job, const std::string& key, std::string_view path) {
        bool first = false;
        std::shared_ptr<Texture> texture = job.Finish(path, &first);
        if (first) ++stats.pictureDecodes;
        if (const auto found = decoding.find(key); found != decoding.end()) {
            const auto inFlight = found->second.lock();
            if (!inFlight || inFlight.get() == &job) decoding.erase(found);
        }
        if (texture && !Alive(drawables, key)) drawables[key] = texture;
        return texture;
    }

    // A drawable made from a readable texture of the same file that is alive, saving a decode.
    std::shared_ptr<Texture> DrawableFromReadable(const std::string& fileKey, int maxSide, std::string_view path) {
        const auto source = Alive(readable, fileKey);
        if (!source) return nullptr;
        auto texture = DrawableCopy(*source, maxSide, path);
        drawables[SizedKey(fileKey, maxSide)] = texture;
        return texture;
    }

    // A decode of `file` for `entry` posted to the workers, which look for the file with the decode: a
    // missing one decodes to nothing, as a load would find.
    // `canWait`: an asynchronous load's, which waits, queued here, while the loads are held.
    std::shared_ptr<PictureJob> PostDecode(const std::filesystem::path& file, const PictureEntry& entry,
                                           bool canWait = false) {
        auto job = std::make_shared<PictureJob>(file, entry.maxSide);
        decoding[entry.key] = job;
        if (canWait && holding) {
            held.push_back(job);  // weakly, as the pool holds its jobs
        } else {
            pool.Post(job);
        }
        return job;
    }

    void Release() {
        holding = false;
        for (const auto& waiting : std::exchange(held, {}))
            if (auto job = waiting.lock()) pool.Post(job);
    }

    bool holding = false;
    std::vector<std::weak_ptr<PictureJob>> held;

    // The one sprite over the whole of `texture`.
    std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture>& texture, const std::string& key) {
        if (!texture) return nullptr;
        if (auto sprite = Alive(sprites, key); sprite && sprite->texture == texture) return sprite;
        auto sprite = Sprite::Whole(texture);
        sprites[key] = sprite;
        return sprite;
    }
};

// A request answered when it was made: the picture was loaded already, or cannot be.
class ReadyRequest : public SpriteRequest {
public:
    explicit ReadyRequest(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}
    bool Done() override { return true; }
    std::shared_ptr<Sprite> Result() override { return sprite_; }
    void Wait() override {}

private:
    std::shared_ptr<Sprite> sprite_;
};

// A request waiting for a decode; the first Done() that sees the decode over finishes it.
class PendingRequest : public SpriteRequest {
public:
    PendingRequest(std::shared_ptr<PictureJob> job, std::weak_ptr<LoadCache> cache, std::string key,
                   std::string path)
        : job_(std::move(job)), cache_(std::move(cache)), key_(std::move(key)), path_(std::move(path)) {}

    bool Done() override {
        if (!job_) return true;
        if (!job_->Decoded()) return false;
        if (const auto cache = cache_.lock())
            sprite_ = cache->SpriteOf(cache->Finish(*job_, key_, path_), key_);
        else  // the Resources has gone: finish outside any cache
            sprite_ = Sprite::Whole(job_->Finish(path_));
        job_.reset();
        return true;
    }
    std::shared_ptr<Sprite> Result() override { return job_ ? nullptr : sprite_; }
    void Wait() override {
        if (job_) job_->RunOrWait();
    }

private:
    std::shared_ptr<PictureJob> job_;  // null once done
    std::weak_ptr<LoadCache> cache_;
    std::string key_;
    std::string path_;
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace

struct Resources::Cache : LoadCache {};

Resources& Resources::Shared() {
    return Singletons::Get<Resources>();
}

Resources::Resources() : root_(DefaultAssetsFolder()), cache_(std::make_shared<Cache>()) {}

Resources::~Resources() = default;

void Resources::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    cache_->Clear();
}

Resources::LoadStats Resources::Stats() const {
    return cache_->stats;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::string_view extension) const {
    if (path.empty()) return std::nullopt;
    if (const Mounted* mounted = MountAt(path); mounted && !mounted->file.empty() && mounted->file.extension() == extension)
        return mounted->file;
    if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return std::nullopt;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        // An empty first segment is an absolute path; "." and ".." would climb or wander.
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        start = end + 1;
    }
    std::string relative(path);
    if (!relative.ends_with(extension)) relative += extension;
    return root_ / std::filesystem::path(relative);
}

void Resources::Mount(std::string path, std::shared_ptr<const ObjectTemplate> model,
                      std::shared_ptr<Texture> picture) {
    if (picture) picture->SetDrawableOnly(false);
    Mounted& mounted = mounts_[std::move(path)];
    mounted.model = std::move(model);
    mounted.picture = std::move(picture);
}

void Resources::MountFile(std::string path, std::filesystem::path file) {
    mounts_[std::move(path)].file = std::move(file);
}

void Resources::Unmount(std::string_view path) {
    if (const auto at = mounts_.find(path); at != mounts_.end()) mounts_.erase(at);
}

const Resources::Mounted* Resources::MountAt(std::string_view path) const {
    if (mounts_.empty()) return nullptr;
    const auto at = mounts_.find(path);
    return at == mounts_.end() ? nullptr : &at->second;
}

std::shared_ptr<const ObjectTemplate> Resources::LoadTemplate(std::string_view path) {
    if (const Mounted* mounted = MountAt(path); mounted && mounted->model) return mounted->model;
    const auto glb = Resolve(path, ".glb");
    if (!glb) return nullptr;
    Cache& cache = *cache_;
    if (IsFile(*glb)) {
        const std::string key = glb->generic_string();
        if (auto cached = Alive(cache.templates, key)) return cached;
        ++cache.stats.templateLoads;
        const auto bytes = ReadAssetFile(*glb, kMaxModelFileBytes);
        if (!bytes) return nullptr;
        std::shared_ptr<const ObjectTemplate> model = ModelTemplate::FromGlb(*bytes, std::string(path));
        if (model) cache.templates[key] = model;
        return model;
    }
    for (const auto& [extension, loader] : cache.loaders) {
        const auto file = Resolve(path, extension);
        if (!file || !IsFile(*file)) continue;
        const std::string key = file->generic_string();
        if (auto cached = Alive(cache.templates, key)) return cached;
        ++cache.stats.templateLoads;
        auto loaded = loader(*file, path);
        if (loaded) cache.templates[key] = loaded;
        return loaded;
    }
    return nullptr;
}

void Resources::RegisterTemplateLoader(std::string extension, TemplateLoader loader) {
    auto& loaders = cache_->loaders;
    const auto same =
        std::find_if(loaders.begin(), loaders.end(), [&](const auto& e) { return e.first == extension; });
    if (same != loaders.end())
        same->second = std::move(loader);
    else
        loaders.emplace_back(std::move(extension), std::move(loader));
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    if (const Mounted* mounted = MountAt(path); mounted && mounted->picture) return mounted->picture;
    const auto file = Resolve(path, ".png");
    if (!file) return nullptr;
    Cache& cache = *cache_;
    const std::string key = file->generic_string();
    if (auto cached = Alive(cache.readable, key)) return cached;
    // The pixels of a drawable of the same picture that has not gone to the GPU yet, or of one on its
    // way (joining its decode), save a decode; a drawable already up has none left.
    std::shared_ptr<Texture> source = Alive(cache.drawables, key);
    if (!source || !source->HasPixels()) {
        source = nullptr;
        if (const auto job = Alive(cache.decoding, key)) {
            job->RunOrWait();
            source = cache.Finish(*job, key, path);
        }
    }
    std::shared_ptr<Texture> texture;
    if (source && source->HasPixels()) {
        texture = ReadableCopy(*source, path);
    } else {
        if (!IsFile(*file)) return nullptr;
        ++cache.stats.pictureDecodes;
        auto picture = DecodePictureFile(*file);
        if (!picture) return nullptr;
        texture = std::make_shared<Texture>(picture->width, picture->height, std::move(picture->rgba));
        texture->name = std::string(path);
    }
    cache.readable[key] = texture;
    return texture;
}

std::shared_ptr<Texture> Resources::LoadDrawableTexture(std::string_view path, int maxSide) {
    if (const Mounted* mounted = MountAt(path); mounted && mounted->picture) return mounted->picture;
    const auto file = Resolve(path, ".png");
    if (!file) return nullptr;
    Cache& cache = *cache_;
    const PictureEntry entry = EntryOf(*file, maxSide);
    if (auto cached = Alive(cache.drawables, entry.key)) return cached;
    // An asynchronous load of the same picture may be on its way: take its decode over if no worker
    // has started it, else wait for the worker, rather than decoding twice.
    std::shared_ptr<PictureJob> job = Alive(cache.decoding, entry.key);
    if (!job) {
        if (auto copy = cache.DrawableFromReadable(entry.fileKey, entry.maxSide, path)) return copy;
        if (!IsFile(*file)) return nullptr;
        job = std::make_shared<PictureJob>(*file, entry.maxSide);
    }
    job->RunOrWait();
    return cache.Finish(*job, entry.key, path);
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path, int maxSide) {
    if (const Mounted* mounted = MountAt(path); mounted && mounted->picture)
        return Sprite::Whole(mounted->picture);
    const auto file = Resolve(path, ".png");
    if (!file) return nullptr;
    const PictureEntry entry = EntryOf(*file, maxSide);
    if (auto cached = Alive(cache_->sprites, entry.key)) return cached;
    return cache_->SpriteOf(LoadDrawableTexture(path, maxSide), entry.key);
}

std::optional<std::shared_ptr<Sprite>> TakeDecoded(std::unique_ptr<SpriteRequest>& request, bool wait) {
    if (!request) return std::nullopt;
    if (wait) request->Wait();
    if (!request->Done()) return std::nullopt;
    std::shared_ptr<Sprite> sprite = request->Result();
    request.reset();
    return sprite;
}

std::unique_ptr<SpriteRequest> Resources::LoadSpriteAsync(std::string_view path, int maxSide) {
    if (const Mounted* mounted = MountAt(path); mounted && mounted->picture)
        return std::make_unique<ReadyRequest>(Sprite::Whole(mounted->picture));
    const auto file = Resolve(path, ".png");
    if (!file) return std::make_unique<ReadyRequest>(nullptr);
    Cache& cache = *cache_;
    const PictureEntry entry = EntryOf(*file, maxSide);
    if (auto texture = Alive(cache.drawables, entry.key))
        return std::make_unique<ReadyRequest>(cache.SpriteOf(texture, entry.key));
    std::shared_ptr<PictureJob> job = Alive(cache.decoding, entry.key);
    if (!job) {
        // A readable texture of the whole picture makes its drawable at once; a smaller one is worth
        // a decode on the worker rather than scaling on this thread.
        if (entry.maxSide == 0)
            if (auto copy = cache.DrawableFromReadable(entry.fileKey, 0, path))
                return std::make_unique<ReadyRequest>(cache.SpriteOf(copy, entry.key));
        job = cache.PostDecode(*file, entry, true);
    }
    auto request = std::make_unique<PendingRequest>(std::move(job), std::weak_ptr<LoadCache>(cache_),
                                                    entry.key, std::string(path));
    if (loadsAtOnce_) request->Wait();
    return request;
}

void Resources::HoldAsyncLoads() {
    cache_->holding = true;
}

void Resources::ReleaseAsyncLoads() {
    cache_->Release();
}

bool Resources::HoldsAsyncLoads() const {
    return cache_->holding;
}

int Resources::RunQueuedDecodes(std::chrono::microseconds budget) {
    return cache_->pool.RunQueued(budget);
}

std::shared_ptr<const void> Resources::PrefetchSprite(std::string_view path, int maxSide) {
    const auto file = Resolve(path, ".png");
    if (!file) return nullptr;
    Cache& cache = *cache_;
    const PictureEntry entry = EntryOf(*file, maxSide);
    if (Alive(cache.drawables, entry.key)) return nullptr;
    if (auto job = Alive(cache.decoding, entry.key)) return job;
    // A readable texture of the picture is there: the load copies its pixels, no decode is needed.
    if (Alive(cache.readable, entry.fileKey)) return nullptr;
    return cache.PostDecode(*file, entry);
}

bool Resources::Decoding(std::string_view path, int maxSide) const {
    if (const Mounted* mounted = MountAt(path); mounted && mounted->picture) return false;
    const auto file = Resolve(path, ".png");
    return file && Alive(cache_->decoding, EntryOf(*file, maxSide).key) != nullptr;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto file = Resolve(path, ".txt");
    if (!file) return std::nullopt;
    const auto bytes = ReadAssetFile(*file, kMaxTextBytes);
    if (!bytes) return std::nullopt;
    const bool bom = bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF;
    return std::string(bytes->begin() + (bom ? 3 : 0), bytes->end());
}

}  // namespace ts
