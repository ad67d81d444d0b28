#pragma once
// Draws a scene with the GLES renderer: the main camera's view of every mesh renderer, then the live
// particle bursts, then every root canvas's draw list over them.
//
// Mesh renderers are gathered per top-level object and material into one mesh group each (a puzzle
// body: all its pieces in one draw call). A group is uploaded when its set of renderers changes and
// only its matrices and visibilities are refreshed each frame; hidden pieces stay in the group,
// switched off. Pictures go to the GPU when first drawn and again whenever their version moves on,
// each with its whole mip chain (the one made with the picture, else one made on the processor); a
// drawable-only picture then lets its pixels go (Texture::Uploaded), so the drawer keeps no copy.
//
// Particles are squares facing the camera, projected to screen pixels and drawn as sprites after the
// 3D pass (over it: no depth test against the pieces) and before the UI, all bursts together sorted far
// to near. A burst without a sprite draws the drawer's soft round dot, made once. With no camera in
// the scene there is no view to place them in, and they are not drawn.
// Once warmed up, a frame that shows what the last one showed allocates nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Ref.h"
#include "platform/render/GpuTexture.h"
#include "platform/render/MeshGroup.h"
#include "platform/render/SpriteBatch.h"

namespace ts {

class Canvas;
class Material;
class MeshRenderer;
class ParticleBurst;
class Renderer;
class Scene;
class SceneObject;
class Texture;
struct RenderCamera;

class SceneDrawer {
public:
    explicit SceneDrawer(Renderer& renderer);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // One whole frame of `scene` on a drawable of `size` pixels: BeginFrame to EndFrame.
    void Draw(Scene& scene, glm::ivec2 size);

    // The GPU copy of a picture, uploaded or refreshed as needed; nullptr for none (no pixels were
    // ever there, or the GPU refused it).
    const GpuTexture* Upload(const Texture* texture);

    std::size_t MeshGroupCount() const { return bodies_.size(); }

private:
    struct Body {
        const SceneObject* root = nullptr;
        const Material* material = nullptr;
        std::vector<Ref<MeshRenderer>> pieces;
        MeshGroup group;
        bool seen = false;
    };

    // Whether a visible mesh renderer outside the canvases will be drawn: a frame without one needs
    // no multisampling.
    static bool DrawsMeshes(Scene& scene);
    void DrawMeshes(Scene& scene);
    void DrawBody(Body& body);
    void Gather(SceneObject& object, const SceneObject& root);
    Body& BodyFor(const SceneObject& root, const Material* material);
    void DrawParticles(Scene& scene, const RenderCamera& view, glm::ivec2 size);
    const GpuTexture* DotTexture();
    // The canvases drawn behind the 3D pass (`behind`) or over it, in their order.
    void DrawCanvases(bool behind);
    const GpuTexture* GlyphTexture();

    Renderer& renderer_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<MeshRenderer*> scratch_;  // the renderers of the object being gathered
    std::vector<const Material*> materials_;
    std::vector<Canvas*> canvases_;
    GpuTexture glyphs_;
    std::uint32_t glyphGeneration_ = 0;
    std::vector<std::uint8_t> glyphRows_;

    // One particle on its way to the sprite batch.
    struct ParticleQuad {
        float depth = 0;  // world units in front of the camera
        std::array<glm::vec2, 4> corners{};
        UvRect uv;
        glm::vec4 colour{1.0f};
        const GpuTexture* texture = nullptr;
    };
    std::vector<ParticleBurst*> bursts_;
    std::vector<ParticleQuad> particleQuads_;
    GpuTexture dot_;
};

}  // namespace ts
