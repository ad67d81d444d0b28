// Every puzzle body stays inside the view while it is turned, on every window shape. The camera
// stands far enough back that a sphere round the body's pivot holding every piece (the room any
// orientation can take) fits the view both ways at the narrowest aspect the camera keeps; and bodies
// turned by swipes, projected corner by corner, stay on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "MainSceneKit.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"

namespace ts::scenetest {
namespace {

constexpr float kStep = 1.0f / 60;

struct Screen {
    int width, height;
};
// Phones upright (9:16, 9:19.5, 9:21), a tablet (3:4), the game's own small window, a laptop's
// window, a window on its side and an extreme strip each way.
constexpr Screen kScreens[] = {{1080, 1920}, {1080, 2340}, {1080, 2520}, {1536, 2048}, {389, 691},
                               {1366, 706},  {1000, 600},  {300, 900},   {2000, 500}};

// Calls `each` with every piece corner of the body in the scene, in world units.
void ForEachCorner(Scene& scene, const std::function<void(Vec3)>& each) {
    const PuzzleObject* body = scene.FindComponent<PuzzleObject>();
    if (!body) return;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (auto* r = o.GetComponent<MeshRenderer>(); r && r->mesh) {
            const Mat4 toWorld = r->GetTransform().LocalToWorld();
            for (const Vec3& p : r->mesh->positions) each(Vec3(toWorld * glm::vec4(p, 1)));
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    walk(const_cast<SceneObject&>(body->Object()));
}

// The main scene on a later run with puzzle `num`'s body made and open to touch.
struct BodyScene {
    BodyScene(int num, Screen screen) {
        SavedGame::Shared().SetTutorial();
        loaded = game.LoadMain(screen.width, screen.height, 0);
        if (!loaded) return;
        game.scene->RunFrame(kStep);
        controller = game.scene->FindComponent<PuzzleController>();
        camera = game.scene->FindComponent<Camera>();
        if (!controller || !camera) return;
        controller->CreatePuzzleObject(num);
        for (int i = 0; i < 80; ++i) game.scene->RunFrame(kStep);
    }
    MainScene game;
    bool loaded = false;
    PuzzleController* controller = nullptr;
    Camera* camera = nullptr;
};

TEST(BodyInView, EveryBodysSphereFitsTheViewOnEveryScreen) {
    float worst = 0;  // the largest radius of any body, world units
    float distance = 0;
    for (int num = 0; num < kPuzzleCount; ++num) {
        BodyScene s(num, {1080, 1920});
        ASSERT_TRUE(s.loaded && s.camera) << num;
        const Vec3 pivot = s.game.scene->FindComponent<PuzzleObject>()->GetTransform().Position();
        ForEachCorner(*s.game.scene, [&](Vec3 p) { worst = std::max(worst, glm::length(p - pivot)); });
        distance = glm::length(s.camera->GetTransform().Position() - pivot);
    }
    ASSERT_GT(worst, 3) << "the pieces were found";
    // A sphere of radius R at distance D shows within R / sqrt(D^2 - R^2) of the view's centre, in
    // tangent units; the view reaches tan(half angle) up and down and that times the aspect across.
    const float reach = worst / std::sqrt(distance * distance - worst * worst);
    BodyScene s(0, {1080, 1920});
    for (const Screen screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const float aspect = float(screen.width) / float(screen.height);
        const float up = std::tan(glm::radians(s.camera->VerticalFieldOfView(aspect)) / 2);
        EXPECT_LE(reach, up * aspect) << "side to side";
        EXPECT_LE(reach, up) << "up and down";
    }
}

TEST(BodyInView, TurnedBodiesStayOnTheScreen) {
    // Puzzle 59 ran past the left edge of the game's own 389 x 691 window; 20 is the widest swing.
    for (const int num : {59, 20, 16}) {
        for (const Screen screen : {Screen{389, 691}, Screen{1080, 2340}, Screen{1000, 600}}) {
            SCOPED_TRACE("puzzle " + std::to_string(num) + " on " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            BodyScene s(num, screen);
            ASSERT_TRUE(s.loaded && s.controller && s.camera);
            float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
            for (int i = 0; i < 480; ++i) {
                // Swipes of every direction, as a player circling the picture.
                s.controller->TouchMove({std::sin(i * 0.05f) * 9, std::cos(i * 0.031f) * 9});
                s.game.scene->RunFrame(kStep);
                ForEachCorner(*s.game.scene, [&](Vec3 p) {
                    const Vec3 at = s.camera->WorldToScreenPoint(p, screen.width, screen.height);
                    left = std::min(left, at.x);
                    right = std::max(right, at.x);
                    bottom = std::min(bottom, at.y);
                    top = std::max(top, at.y);
                });
            }
            EXPECT_GE(left, 0);
            EXPECT_LE(right, screen.width);
            EXPECT_GE(bottom, 0);
            EXPECT_LE(top, screen.height);
        }
    }
}

}  // namespace
}  // namespace ts::scenetest
