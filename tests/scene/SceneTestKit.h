/*
 * Gives scene tests two component kinds that can refer to each other, and an asset source that
 * needs no disk. A load makes the components through the registry and fills them by the names
 * given in Describe; when one wakes, its Awake adds a line to the log that gWakeLog points at.
 * SceneFixture ties this together: it owns the log, the registry and the assets, and sets the
 * pointer only while a test runs.
 */
#pragma once
// Test components with every kind of designer setting, a registry of them and scene files in memory.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneAssets.h"

namespace ts::test {

class Partner;

// Notes each wake in a log shared by the test, with whether its references were set by then.
inline std::vector<std::string>* gWakeLog = nullptr;

class Probe : public Component {
public:
    // The initial values are part of what is tested: settings left out of a scene file must leave
    // them as they are here.
    float Speed = 1.5f;
    int Count = 3;
    bool Loop = false;
    std::string Label = "probe";
    Vec2 Offset{0, 0};
    Vec3 Spot{0, 0, 0};
    Color Tint{1, 1, 1, 1};
    AnimationCurve Curve;
    std::vector<int> Needs;
    Ref<SceneObject> Target;
    std::vector<Ref<SceneObject>> Targets;
    Ref<Partner> partner;
    std::shared_ptr<Texture> Picture;
    std::shared_ptr<Sprite> Icon;
    std::shared_ptr<Material> Look;

    void Describe(Fields& f) override;
    std::string_view KindName() const override { return "Probe"; }

protected:
    void Awake() override;
};

class Partner : public Component {
public:
    Ref<Probe> probe;
    int Number = 0;

    void Describe(Fields& f) override {
        f.Field("_Probe", probe);
        f.Field("Number", Number);
    }
    std::string_view KindName() const override { return "Partner"; }

protected:
    void Awake() override {
        // The pointer is null outside a SceneFixture test, and then a wake leaves no trace.
        if (gWakeLog)
            gWakeLog->push_back(Object().Path() + ".Partner " + (probe ? probe->Object().Path() : "-"));
    }
};

// Probe's bodies stand below Partner because Awake follows the reference into a Partner, which
// needs the whole class, not just its forward declaration. They are inline so that several sources
// can include this header.
inline void Probe::Describe(Fields& f) {
    f.Field("Speed", Speed);
    f.Field("Count", Count);
    f.Field("Loop", Loop);
    f.Field("Label", Label);
    f.Field("Offset", Offset);
    f.Field("Spot", Spot);
    f.Field("Tint", Tint);
    f.Field("Curve", Curve);
    f.Field("Needs", Needs);
    f.Field("Target", Target);
    f.Field("Targets", Targets);
    // The name in quotes is what a scene file uses, and it need not match the member: "_Partner"
    // fills partner.
    f.Field("_Partner", partner);
    f.Field("Picture", Picture);
    f.Field("Icon", Icon);
    f.Field("Look", Look);
}

inline void Probe::Awake() {
    if (gWakeLog)
        gWakeLog->push_back(Object().Path() + ".Probe " + (partner ? partner->Object().Path() : "-"));
}

// Makes a new registry on each call, so a test can add kinds of its own without changing another
// test's.
inline std::shared_ptr<ComponentRegistry> TestRegistry() {
    auto registry = std::make_shared<ComponentRegistry>();
    registry->Add<Probe>();
    registry->Add<Partner>();
    return registry;
}

// Files, textures and sprites from memory, by asset path.
struct MemoryAssets {
    std::map<std::string, std::string> files;  // "UI/Tile" -> JSON text
    std::map<std::string, std::shared_ptr<Texture>> textures;

    // Returns the same texture the map holds, so a test can compare pointers after a load. Adding
    // a path again replaces the map's entry, while the earlier texture lives on with whoever still
    // holds it.
    std::shared_ptr<Texture> AddTexture(const std::string& path) {
        auto texture = std::make_shared<Texture>(2, 2);
        texture->name = path;
        textures[path] = texture;
        return texture;
    }

    // Reads this object on every call: keep it alive as long as the SceneAssets.
    SceneAssets View() const {
        SceneAssets assets;
        assets.json = [this](std::string_view path) -> std::optional<JsonFile> {
            const auto found = files.find(std::string(path));
            if (found == files.end()) return std::nullopt;
            // The "mem/" name is for messages only: the key "UI/Tile" is reported as
            // "mem/UI/Tile.json".
            return JsonFile{"mem/" + found->first + ".json", found->second};
        };
        assets.texture = [this](std::string_view path) -> std::shared_ptr<Texture> {
            const auto found = textures.find(std::string(path));
            return found == textures.end() ? nullptr : found->second;
        };
        // Sprites have no map of their own: a path given to AddTexture can be asked for as a
        // texture or as a sprite.
        assets.sprite = [this](std::string_view path) -> std::shared_ptr<Sprite> {
            const auto found = textures.find(std::string(path));
            return found == textures.end() ? nullptr : Sprite::Whole(found->second);
        };
        return assets;
    }
};

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { gWakeLog = &wakes; }
    // The log vector dies with the fixture soon after this, so the pointer is cleared first and no
    // later wake can write through it.
    void TearDown() override { gWakeLog = nullptr; }

    std::vector<std::string> wakes;
    std::shared_ptr<ComponentRegistry> registry = TestRegistry();
    MemoryAssets files;
};

}  // namespace ts::test
