// Scene files: the text of assets/Scenes/NAME.json, loaded into the game's scene with the game's
// component kinds and the shipped templates and pictures, then run for a few frames.
#include "GameWorld.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    fuzz::GameWorld world;
    const auto error =
        LoadSceneText(*world.scene, fuzz::Text(data, size), "fuzz.json", *world.registry, world.Assets());
    if (!error) {
        for (int i = 0; i < fuzz::kFramesAfterLoad; ++i) world.scene->RunFrame(fuzz::kFrameStep);
    } else {
        fuzz::Expect(!error->Text().empty(), "a refused scene names its fault");
    }
    return 0;
}
