#pragma once
// The game's scene for the targets that load scene content (scenes, templates, models).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzKit.h"
#include "app/App.h"
#include "app/GameComponents.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneAssets.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SavedGame.h"

namespace ts::fuzz {

// The game as it runs for one input: fresh singletons, an in-memory saved game with every puzzle,
// the shipped assets (read-only), the game's component kinds and its JSON templates, and a scene on a
// phone-sized headless screen. Made anew for every input, so that nothing one input leaves behind
// changes what the next one does.
class GameWorld {
public:
    GameWorld() {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "fuzz");
        SavedGame::Shared().LoadGame(kPuzzleCount);
        Resources::Shared().SetRoot(TURNSHARD_ASSETS_DIR);
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
        scene = std::make_unique<Scene>(1);
        InputOf(*scene).SetScreen(1080, 1920, 0);
    }
    ~GameWorld() {
        scene->Shutdown();
        scene.reset();
        Singletons::ResetAll();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The scene loader's view of the shipped assets, as SceneAssets::FromResources() gives it, except
    // that pictures are decoded once per process, here rather than early on Resources' workers, and
    // shared by every input (the picture target fuzzes the decoder): a scene that names twenty puzzle
    // pictures would otherwise spend seconds on them for every input. Nothing in the game writes to a
    // loaded picture, so sharing them changes nothing one input sees.
    SceneAssets Assets() {
        SceneAssets assets = SceneAssets::FromResources();
        assets.texture = [](std::string_view path) { return SharedTexture(path); };
        assets.sprite = [this](std::string_view path) -> std::shared_ptr<Sprite> {
            auto& sprite = sprites[std::string(path)];
            if (!sprite) {
                if (auto texture = SharedTexture(path)) sprite = Sprite::Whole(texture);
            }
            return sprite;
        };
        // The shared pictures are decoded here once; Resources' early decodes would only repeat them.
        assets.prefetchSprite = nullptr;
        return assets;
    }

    std::shared_ptr<ComponentRegistry> registry = std::make_shared<ComponentRegistry>();
    std::unique_ptr<Scene> scene;

private:
    static std::shared_ptr<Texture> SharedTexture(std::string_view path) {
        const auto file = Resources::Shared().Resolve(path, ".png");
        if (!file) return nullptr;
        static std::map<std::string, std::shared_ptr<Texture>> decoded;
        auto [texture, fresh] = decoded.try_emplace(file->generic_string());
        if (fresh) {
            if (auto picture = DecodePictureFile(*file)) {
                texture->second =
                    std::make_shared<Texture>(picture->width, picture->height, std::move(picture->rgba));
                texture->second->name = std::string(path);
            }
        }
        return texture->second;
    }

    std::map<std::string, std::shared_ptr<Sprite>> sprites;  // one per path, as Resources keeps them
};

// Frames a loaded scene runs before its input is done with: the first starts every component, the
// rest let what the file set up (routines, curves, particles) run a little.
inline constexpr int kFramesAfterLoad = 3;
inline constexpr float kFrameStep = 1.0f / 60;

}  // namespace ts::fuzz
