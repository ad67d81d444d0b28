#pragma once
// What the tests of the screens' small parts share: fresh singletons, a scratch assets folder as the
// resource root for the puzzles' pictures, a scene driven by fixed frame steps, the game's component
// kinds for scene files in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameComponents.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestFiles.h"

namespace ts::flowtest {

// Resets every singleton when made and when gone: as a fixture's first member it runs before the
// scene exists and after it has ended.
struct FreshSingletons {
    FreshSingletons() { Singletons::ResetAll(); }
    ~FreshSingletons() { Singletons::ResetAll(); }
    FreshSingletons(const FreshSingletons&) = delete;
    FreshSingletons& operator=(const FreshSingletons&) = delete;
};

class FlowFixture : public ::testing::Test {
protected:
    FlowFixture() { Resources::Shared().SetRoot(folder.Path()); }

    // Writes Textures/NUM.png: `rgba` holds width × height pixels, rows top first, 4 bytes each.
    void WritePicture(int num, int width, int height, const std::vector<std::uint8_t>& rgba) {
        testing::WriteFile(folder.Path() / "Textures" / (std::to_string(num) + ".png"),
                           testing::EncodePng(width, height, rgba));
    }
    // Runs `count` frames of `step` seconds each.
    void Frames(int count, float step) {
        for (int i = 0; i < count; ++i) scene.RunFrame(step);
    }
    // Loads scene text with the game's component kinds; the error, if it was refused.
    std::optional<SceneError> LoadText(std::string_view text) {
        ComponentRegistry registry;
        RegisterGameComponents(registry);
        return LoadSceneText(scene, text, "test.json", registry, SceneAssets::FromResources());
    }

    FreshSingletons fresh;
    testing::ScratchFolder folder;
    Scene scene;
};

}  // namespace ts::flowtest
