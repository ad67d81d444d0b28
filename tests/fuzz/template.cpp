// Templates: the text of a JSON template (assets/UI/NAME.json), checked by the template loader and,
// when it loads, instantiated twice into the game's scene, which then runs for a few frames.
#include "GameWorld.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    fuzz::GameWorld world;
    const TemplateLoad load =
        LoadJsonTemplateText(fuzz::Text(data, size), "fuzz.json", "UI/Fuzz", world.registry, world.Assets());
    fuzz::Expect(!load.loaded != !load.error, "a template load gives either a template or an error");
    if (!load.loaded) return 0;
    SceneObject& first = load.loaded->Instantiate(*world.scene);
    load.loaded->Instantiate(*world.scene, &first);
    for (int i = 0; i < fuzz::kFramesAfterLoad; ++i) world.scene->RunFrame(fuzz::kFrameStep);
    return 0;
}
