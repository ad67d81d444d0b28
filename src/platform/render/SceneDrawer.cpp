/*
 * Turns a scene into the draw calls of one frame. Draw fixes the order: backdrop canvases, mesh
 * bodies, particles, then the other canvases, all between BeginFrame and EndFrame. The mesh pass
 * gathers renderers into scratch_, splits them by material and keeps a Body per root and material
 * in bodies_ from frame to frame, so vertex data goes up again only when the list of renderers
 * differs. Canvases and particles both end as DrawSprite calls, with textures from Upload,
 * GlyphTexture or DotTexture. The member vectors serve as working space, so one Draw has to finish
 * before the next begins.
 */
#include "platform/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Scene.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleBurst.h"
#include "platform/graphics/Texture.h"
#include "platform/render/MeshGroupData.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/Renderer.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/FontLibrary.h"

namespace ts {

SceneDrawer::SceneDrawer(Renderer& renderer) : renderer_(renderer) {}
SceneDrawer::~SceneDrawer() = default;

// The GPU copy lives in the texture's own slot, which can be written through a const pointer. The
// slot owns it, so the caller must not keep the returned pointer past a later upload of the same
// texture.
const GpuTexture* SceneDrawer::Upload(const Texture* texture) {
    if (!texture) return nullptr;
    auto& slot = texture->gpu;
    // The handle carries no type; the cast relies on the slot being filled with a GpuTexture, as
    // happens below.
    auto* gpu = static_cast<GpuTexture*>(slot.handle.get());
    if (gpu && slot.version == texture->Version()) return gpu;
    // New, or changed since: the whole picture goes up again with its mip chain, in storage of its
    // own, so that the old one is freed rather than kept beside it.
    if (!texture->HasPixels()) return gpu;  // a drawable-only picture already up: nothing newer
    auto made = std::make_shared<GpuTexture>(GpuTexture::Create(TextureFormat::Rgba, texture->Width(),
                                                                texture->Height(), texture->Pixels(),
                                                                {TextureFilter::LinearMipmaps}, texture->MipLevels()));
    // On failure the previous copy, if there is one, stays in use and the slot's version stays
    // behind, so the next call tries again.
    if (!*made) return gpu;
    slot.handle = made;
    slot.version = texture->Version();
    // Has to follow Create, which still reads the pixels that may be let go here.
    texture->Uploaded();
    return made.get();
}

void SceneDrawer::Draw(Scene& scene, glm::ivec2 size) {
    RenderCamera view;
    const Camera* camera = Camera::Main(scene);
    if (camera) {
        // A drawable of 1280 by 720 gives about 1.78; a height of 0 gives 1 instead of a division
        // by zero.
        const float aspect = size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
        const Color& b = camera->backgroundColor;
        view.view = camera->ViewMatrix();
        view.projection = camera->ProjectionMatrix(aspect);
        view.background = {b.r, b.g, b.b, b.a};
    }
    // Worked out before the frame opens because BeginFrame takes the answer; the same answer picks
    // the branch below.
    const bool meshes = DrawsMeshes(scene);
    renderer_.BeginFrame(size, view, meshes);
    Canvas::Collect(scene, canvases_);
    DrawCanvases(true);  // a backdrop, drawn now so that the meshes lie over it; nothing without one
    // Up to here the backdrop's sprites are only queued. Drawn after the meshes, they would cover
    // them.
    renderer_.DrawQueuedSprites();
    // Where no piece shows (a body still to appear, or none), nothing of the 3D pass is uploaded or
    // drawn: its meshes and picture go to the GPU with the first frame that shows one of its pieces.
    if (meshes) {
        DrawMeshes(scene);
    } else {
        // Frees the groups kept from earlier frames; the next frame with a visible piece builds
        // them anew.
        bodies_.clear();
    }
    if (camera) DrawParticles(scene, view, size);
    DrawCanvases(false);
    renderer_.EndFrame();
}

// ---- the 3D pass -----------------------------------------------------------------------------

SceneDrawer::Body& SceneDrawer::BodyFor(const SceneObject& root, const Material* material) {
    // Root and material are compared by address, and a null material is a key like any other.
    for (auto& body : bodies_)
        if (body->root == &root && body->material == material) return *body;
    // Each Body has its own heap allocation, so a reference to it survives the growth of bodies_;
    // it ends when the entry is erased.
    bodies_.push_back(std::make_unique<Body>());
    bodies_.back()->root = &root;
    bodies_.back()->material = material;
    return *bodies_.back();
}

// Collects renderers depth first, parent before children, which fixes the piece order DrawBody
// compares. Inactive children and disabled renderers are taken too: switching one off then leaves
// the list unchanged and costs no new upload. Only an inactive root yields nothing, so its bodies
// go unseen and DrawMeshes drops them.
void SceneDrawer::Gather(SceneObject& object, const SceneObject& root) {
    if (!object.ActiveInHierarchy() && &object == &root) return;  // a hidden body draws nothing
    if (auto* r = object.GetComponent<MeshRenderer>(); r && r->mesh) scratch_.push_back(r);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Gather(object.Child(i), root);
}

// Stops at the first renderer that would show. Unlike Gather, it prunes inactive subtrees and asks
// whether the renderer is enabled, since the question is what is visible now.
bool SceneDrawer::DrawsMeshes(Scene& scene) {
    const auto shows = [](const auto& self, SceneObject& object) -> bool {
        if (!object.ActiveInHierarchy()) return false;
        if (auto* r = object.GetComponent<MeshRenderer>(); r && r->mesh && r->IsActiveAndEnabled())
            return true;
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            if (self(self, object.Child(i))) return true;
        return false;
    };
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        SceneObject& root = scene.Root(i);
        if (!root.GetComponent<Canvas>() && shows(shows, root)) return true;
    }
    return false;
}

void SceneDrawer::DrawMeshes(Scene& scene) {
    // Mark and sweep: DrawBody sets the flag again, and a body left unmarked, its root gone or
    // hidden or its material no longer used, is erased at the end with its group.
    for (auto& body : bodies_) body->seen = false;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        SceneObject& root = scene.Root(i);
        if (root.GetComponent<Canvas>()) continue;  // a UI tree holds no mesh renderers: skip its walk
        scratch_.clear();
        Gather(root, root);
        // One group per material among this object's renderers; a puzzle body has just one.
        materials_.clear();
        // Materials are listed in the order they are first met, so the bodies of a root keep a
        // steady drawing order while its renderers do. Renderers without a material share the null
        // entry.
        for (MeshRenderer* r : scratch_)
            if (std::find(materials_.begin(), materials_.end(), r->material.get()) == materials_.end())
                materials_.push_back(r->material.get());
        for (const Material* material : materials_) DrawBody(BodyFor(root, material));
    }
    std::erase_if(bodies_, [](const auto& body) { return !body->seen; });
}

void SceneDrawer::DrawBody(Body& body) {
    body.seen = true;
    // The same renderers in the same order as last frame? Then the group on the GPU still fits.
    std::size_t n = 0;
    // Compares position by position. If the pieces were A, B, C and now A, B are left, both match
    // and same stays true, but n is 2 against 3, so the count below must be checked as well.
    bool same = true;
    for (MeshRenderer* r : scratch_) {
        if (r->material.get() != body.material) continue;
        same = same && n < body.pieces.size() && body.pieces[n].Get() == r;
        ++n;
    }
    if (!same || n != body.pieces.size()) {
        body.pieces.clear();
        MeshGroupData data;
        std::vector<MeshVertex> vertices;
        for (MeshRenderer* r : scratch_) {
            if (r->material.get() != body.material) continue;
            // Entered in step with AddPiece, so index p in pieces is also the piece number in the
            // group; the visibility and matrix calls below depend on that.
            body.pieces.emplace_back(r);
            vertices.clear();
            const Mesh& mesh = *r->mesh;
            // A mesh may have fewer texture coordinates than positions; the vertices beyond them
            // get a zero coordinate.
            for (std::size_t v = 0; v < mesh.positions.size(); ++v)
                vertices.push_back({mesh.positions[v], v < mesh.uvs.size() ? mesh.uvs[v] : Vec2{}});
            data.AddPiece(vertices, mesh.indices);
        }
        body.group = MeshGroup::Create(data);
    }
    if (!body.group) return;
    // Runs each frame, rebuilt or not, because moving or hiding a piece does not change the list.
    // A hidden piece keeps its old matrix, which is refreshed once it shows again.
    for (std::size_t p = 0; p < body.pieces.size(); ++p) {
        MeshRenderer* r = body.pieces[p].Get();
        const bool visible = r && r->IsActiveAndEnabled();
        body.group.SetPieceVisible(p, visible);
        if (visible) body.group.SetPieceMatrix(p, r->GetTransform().LocalToWorld());
    }
    // Without a material the defaults of MeshMaterial apply.
    MeshMaterial drawWith;
    if (const Material* m = body.material) {
        drawWith.texture = Upload(m->MainTexture().get());
        drawWith.colour = {m->color.r, m->color.g, m->color.b, m->color.a};
    }
    renderer_.DrawMeshGroup(body.group, drawWith);
}

// ---- particles -------------------------------------------------------------------------------

namespace {

constexpr int kDotSize = 64;

// A white dot whose alpha falls smoothly from 1 at the centre to 0 at the edge, top row first.
std::vector<std::uint8_t> DotPixels() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kDotSize * kDotSize) * 4, 255);
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            // Samples at pixel centres and maps 0..64 to -1..1, so the dot is symmetric: column 0
            // gives -0.984 and column 63 gives 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / (kDotSize * 0.5f) - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / (kDotSize * 0.5f) - 1.0f;
            // At x 47, y 32 the squared distance is about 0.235, so fall is 0.765 and the alpha
            // 149. The clamp matters in the corners: there the value is about -0.94, and squaring
            // it would give an alpha of 224 instead of 0.
            const float fall = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            pixels[static_cast<std::size_t>(y * kDotSize + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(fall * fall * 255.0f));
        }
    }
    return pixels;
}

}  // namespace

const GpuTexture* SceneDrawer::DotTexture() {
    // Made on first use. If creation fails, the result is nullptr and the next call tries again.
    if (!dot_) dot_ = GpuTexture::Create(TextureFormat::Rgba, kDotSize, kDotSize, DotPixels());
    return dot_ ? &dot_ : nullptr;
}

void SceneDrawer::DrawParticles(Scene& scene, const RenderCamera& view, glm::ivec2 size) {
    ParticleBurst::Collect(scene, bursts_);
    particleQuads_.clear();
    const glm::vec2 screen(size);
    for (const ParticleBurst* burst : bursts_) {
        const Sprite* sprite = burst->sprite.get();
        // A sprite that has no texture falls back to the dot, as a missing sprite does, and uv
        // then keeps its default.
        const Texture* picture = sprite && sprite->texture ? sprite->texture.get() : nullptr;
        const GpuTexture* texture = picture ? Upload(picture) : DotTexture();
        UvRect uv;
        if (picture && picture->Width() > 0 && picture->Height() > 0) {
            // Sprite rectangles count from the bottom-left; texture coordinates from the top-left.
            const auto w = static_cast<float>(picture->Width());
            const auto h = static_cast<float>(picture->Height());
            // In a picture of 256 by 128, a sprite at (64, 32) sized 64 by 32 gives u from 0.25 to
            // 0.5, v0 = 1 - 64/128 = 0.5 and v1 = 1 - 32/128 = 0.75.
            uv = {sprite->x / w, 1 - (sprite->y + sprite->height) / h, (sprite->x + sprite->width) / w,
                  1 - sprite->y / h};
        }
        for (const ParticleBurst::Particle& p : burst->Particles()) {
            const glm::vec4 eye = view.view * glm::vec4(p.position, 1.0f);
            const float half = burst->SizeOf(p) * 0.5f;
            // The square lies in the plane facing the camera, so its four corners share one depth.
            const glm::vec4 clipCentre = view.projection * eye;
            // Only the centre is tested: a particle behind the camera or beyond the near or far
            // plane is dropped whole, one straddling a plane is kept whole. Rejecting w of 0 or
            // less also protects the division by clip.w below.
            if (clipCentre.w <= 0 || clipCentre.z < -clipCentre.w || clipCentre.z > clipCentre.w) continue;
            const Color c = burst->ColorOf(p);
            if (c.a <= 0 || half <= 0) continue;
            ParticleQuad quad{.depth = eye.z, .uv = uv, .colour = {c.r, c.g, c.b, c.a}, .texture = texture};
            // Bottom-left, bottom-right, top-right, top-left: the order in which SpriteBatch::Add
            // pairs corners with uv.
            const glm::vec2 offsets[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
            for (int k = 0; k < 4; ++k) {
                // The offset is added in eye space, before projection, so the square faces the
                // camera and perspective scales it. The division gives -1..1, which becomes
                // pixels: 0 on a screen 800 wide lands at 400.
                const glm::vec4 clip = view.projection * (eye + glm::vec4(offsets[k], 0.0f, 0.0f));
                quad.corners[static_cast<std::size_t>(k)] = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
            }
            particleQuads_.push_back(quad);
        }
    }
    // Far to near, so nearer particles cover farther ones.
    std::sort(particleQuads_.begin(), particleQuads_.end(),
              [](const ParticleQuad& a, const ParticleQuad& b) { return a.depth > b.depth; });
    renderer_.SetSpriteClip({});
    for (const ParticleQuad& quad : particleQuads_)
        renderer_.DrawSprite(quad.texture, quad.corners, quad.uv, quad.colour);
}

// ---- the UI pass -----------------------------------------------------------------------------

const GpuTexture* SceneDrawer::GlyphTexture() {
    GlyphAtlas& atlas = FontLibrary::Shared().Atlas();
    // A new generation makes the whole copy outdated, so the full atlas goes up; otherwise the
    // changed rectangle is enough.
    if (!glyphs_ || glyphGeneration_ != atlas.Generation()) {
        glyphs_ = GpuTexture::Create(TextureFormat::Alpha, atlas.Width(), atlas.Height(), atlas.Pixels());
        glyphGeneration_ = atlas.Generation();
        atlas.MarkUploaded();
        return &glyphs_;
    }
    const AtlasRect dirty = atlas.Dirty();
    if (!dirty.Empty()) {
        glyphRows_.resize(static_cast<std::size_t>(dirty.width) * static_cast<std::size_t>(dirty.height));
        const auto pixels = atlas.Pixels();
        // Packs the rectangle's rows tightly, one byte per pixel. With an atlas 512 wide and a
        // rectangle at (10, 20) sized 30 by 8, row 0 is read from 20 * 512 + 10 = 10250 and row 1
        // from 10762, written to 0 and 30.
        for (int row = 0; row < dirty.height; ++row)
            std::memcpy(&glyphRows_[static_cast<std::size_t>(row) * static_cast<std::size_t>(dirty.width)],
                        &pixels[static_cast<std::size_t>(dirty.y + row) * static_cast<std::size_t>(atlas.Width()) +
                                static_cast<std::size_t>(dirty.x)],
                        static_cast<std::size_t>(dirty.width));
        glyphs_.Update(dirty.x, dirty.y, dirty.width, dirty.height, glyphRows_);
        atlas.MarkUploaded();
    }
    return &glyphs_;
}

// Called twice a frame over the same collected list; behindMeshes puts each canvas in exactly one
// of the two passes.
void SceneDrawer::DrawCanvases(bool behind) {
    for (Canvas* canvas : canvases_) {
        if (canvas->behindMeshes != behind) continue;
        const DrawList& list = canvas->GetDrawList();
        const auto quads = list.Quads();
        for (const UiBatch& batch : list.Batches()) {
            // A batch of neither kind below is drawn with a null texture.
            const GpuTexture* texture = nullptr;
            if (batch.kind == UiTextureKind::Picture) texture = Upload(batch.texture);
            if (batch.kind == UiTextureKind::Glyphs) texture = GlyphTexture();
            renderer_.SetSpriteClip(batch.clip);
            for (std::uint32_t q = batch.first; q < batch.first + batch.count; ++q) {
                const UiQuad& quad = quads[q];
                const std::array<glm::vec2, 4> corners{quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]};
                renderer_.DrawSprite(texture, corners, quad.uv, {quad.color.r, quad.color.g, quad.color.b, quad.color.a});
            }
        }
    }
    // The clip outlives the loop, so it is reset lest the last batch's rectangle cut whatever is
    // drawn next.
    renderer_.SetSpriteClip({});
}

}  // namespace ts
