#pragma once
// A scene drawn by the real renderer through SceneDrawer on an offscreen window of a phone held
// upright (540 x 960), and helpers that read the frames back: pixel tests, counts of a colour, PNGs
// under the build folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/core/UiRect.h"
#include "platform/graphics/Camera.h"
#include "platform/render/CapturedFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/core/UiRect.h"
#include "support/OffscreenGl.h"

namespace ts::test {

using Rgba = std::array<std::uint8_t, 4>;

inline bool Near(const Rgba& a, const Rgba& b, int tolerance = 3) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
    return true;
}

inline std::string Show(const Rgba& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Pixels of `frame` inside `area` (whole pixels whose centres lie in it) for which `test` holds.
inline int CountIn(const CapturedFrame& frame, const UiRect& area,
                   const std::function<bool(const Rgba&)>& test) {
    int count = 0;
    for (int y = std::max(0, int(area.y)); y < std::min(frame.height, int(area.y + area.height) + 1); ++y) {
        for (int x = std::max(0, int(area.x)); x < std::min(frame.width, int(area.x + area.width) + 1); ++x) {
            const Vec2 centre{float(x) + 0.5f, float(y) + 0.5f};
            if (area.Contains(centre) && test(frame.PixelAt(x, y))) ++count;
        }
    }
    return count;
}

inline int CountAll(const CapturedFrame& frame, const std::function<bool(const Rgba&)>& test) {
    return CountIn(frame, {0, 0, float(frame.width), float(frame.height)}, test);
}

class ScenePicture : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;
    static constexpr Color kBackground{0.1f, 0.1f, 0.15f, 1};
    static constexpr Rgba kBackgroundBytes{26, 26, 38, 255};

    void SetUp() override {
        if (!gl_.Open(kWidth, kHeight)) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl_.error;
        ASSERT_TRUE(gl_.renderer) << gl_.error;
        ASSERT_EQ(gl_.Size(), glm::ivec2(kWidth, kHeight));
        scene_ = std::make_unique<Scene>(1);
        backend_ = std::make_unique<HeadlessBackend>(*scene_);
        backend_->SetScreen(kWidth, kHeight, 0);
    }

    void TearDown() override {
        // Pictures hold their GPU copies: they go before the drawer, the renderer and the context.
        backend_.reset();
        scene_.reset();
        Singletons::ResetAll();
        gl_.Close();
    }

    Scene& GetScene() { return *scene_; }

    // The usual camera: 10 units before the origin, looking along +z.
    Camera& AddCamera() {
        SceneObject& object = scene_->CreateObject("Camera");
        object.GetTransform().SetPosition({0, 0, -10});
        auto& camera = object.AddComponent<Camera>();
        camera.backgroundColor = kBackground;
        return camera;
    }

    // One frame of the scene, drawn and read back.
    CapturedFrame Frame(float seconds = 1.0f / 60) {
        scene_->RunFrame(seconds);
        gl_.drawer->Draw(*scene_, {kWidth, kHeight});
        return gl_.renderer->CaptureFrame();
    }
    void Draw() { gl_.drawer->Draw(*scene_, {kWidth, kHeight}); }

    test::OffscreenGl gl_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<HeadlessBackend> backend_;
};

}  // namespace ts::test
