#pragma once
// The window that picture tests draw in: an SDL window of the offscreen video driver with a GL ES 3.0
// context (Mesa's llvmpipe on a machine without a GPU), the game's renderer on it and a scene drawer.
// A machine without such a context skips the test instead of failing it:
//
//     void SetUp() override {
//         if (!gl.Open(540, 960)) GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl.error;
//         ASSERT_TRUE(gl.renderer) << gl.error;
//     }
//
// Close(), which the destructor calls, lets go of the drawer, then the renderer, then the window and
// its context. Anything else holding GPU objects (pictures, meshes, a scene) must go before it: make
// the OffscreenGl the fixture's first member, or call Close() in TearDown after freeing them.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/render/CapturedFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"

namespace ts::test {

// Where a picture test writes its frame `name`, for a person to look at: the build's pictures folder,
// made when missing.
inline std::string PicturePath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

struct OffscreenGl {
    enum class With { Renderer, WindowOnly };

    // Opens a `width` x `height` window; false where none can be had (`error` says why). With a
    // window it makes the renderer, its programs from `programs` (the built-in ones when empty), and
    // a scene drawer on it; a renderer that cannot be made leaves both null and `error` set.
    bool Open(int width, int height, With with = With::Renderer, const std::filesystem::path& programs = {}) {
        Close();
        error.clear();
        window =
            SdlWindow::Open({.width = width, .height = height, .vsync = false, .offscreen = true}, &error);
        if (!window) return false;
        if (with == With::WindowOnly) return true;
        renderer = Renderer::Create(&error, programs);
        if (renderer) drawer = std::make_unique<SceneDrawer>(*renderer);
        return true;
    }
    // Open, with a renderer that could be made.
    bool Ready() const { return window && renderer; }
    glm::ivec2 Size() const { return window ? window->DrawableSize() : glm::ivec2(0, 0); }
    // `scene` drawn at `size` by the drawer, and the frame read back.
    CapturedFrame Draw(Scene& scene, glm::ivec2 size) const {
        drawer->Draw(scene, size);
        return renderer->CaptureFrame();
    }

    void Close() {
        drawer.reset();
        renderer.reset();
        window.reset();
    }
    OffscreenGl() = default;
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
    ~OffscreenGl() { Close(); }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneDrawer> drawer;
    std::string error;  // why the last Open did not give a window or a renderer
};

}  // namespace ts::test
