#pragma once
// The OpenGL ES 3.0 renderer. It draws plain draw data handed to it each frame; it knows nothing of
// the scene. Made once, after a GL ES 3.0 context is current; used and destroyed on that context's
// thread, before the context goes.
//
// A frame:
//   renderer.BeginFrame(drawableSize, camera);        // clears to the camera's background
//   renderer.DrawMeshGroup(body, {.texture = &picture}); // 3D pass, drawn at once
//   renderer.DrawSprite(&icon, rect, uv, colour);      // screen space, gathered...
//   renderer.EndFrame();                               // ...and drawn here, over the 3D pass
//   window.SwapBuffers();
//
// 3D pass: depth test on, no face culling (pieces are flat and may be seen from behind), alpha
// cut-out: texels with alpha below 0.5 are not drawn. Multisampled where the driver allows, so that
// the pieces' edges are smooth: in a layer of its own that covers only where the pieces may be, laid
// over the frame before the sprites drawn after it (GL ES 3.1), else by drawing the whole frame
// multisampled. Sprites: blended with straight alpha, no depth, painted in submission order;
// consecutive sprites with the same texture and clip share a draw call.
//
// Textures and mesh groups named in a frame must live until EndFrame returns. Once warmed up, a frame
// allocates nothing.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/CapturedFrame.h"
#include "platform/render/GlObject.h"
#include "platform/render/GpuTexture.h"
#include "platform/render/MeshGroup.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/SpriteBatch.h"

namespace ts {

// What a mesh group is drawn with. The colour multiplies the texture's colour; its alpha is not used
// (the 3D pass is opaque apart from the cut-out).
struct MeshMaterial {
    const GpuTexture* texture = nullptr;  // null: plain colour
    glm::vec4 colour{1.0f};
};

struct RenderStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t spriteQuads = 0;
};

class Renderer {
public:
    // Null when the current context cannot run the renderer's shaders (no GL ES 3.0), with the reason
    // in *error when given. `programFolder` (an existing folder of the user's cache) keeps the linked
    // shader programs for the next run (see ProgramCache); empty: they are compiled every time.
    static std::unique_ptr<Renderer> Create(std::string* error = nullptr,
                                            const std::filesystem::path& programFolder = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame on the window's back buffer of `drawableSize` pixels: clears colour and depth to
    // the camera's background and makes it the camera of the 3D pass. `withMeshes` false: the frame
    // draws sprites alone, and is drawn without multisampling (which smooths the 3D pass's edges only).
    void BeginFrame(glm::ivec2 drawableSize, const RenderCamera& camera, bool withMeshes = true);

    // Draws every visible piece of `group` with its piece matrices, one draw call per 256 pieces:
    // at once, or where the 3D pass is multisampled in a layer of its own, when the layer is laid over
    // the frame (before the sprites queued after it are drawn). Uploads the matrices that changed
    // since the group was last drawn.
    void DrawMeshGroup(MeshGroup& group, const MeshMaterial& material);

    // Queues a screen-space sprite; drawn at EndFrame over the 3D pass (or at DrawQueuedSprites). `texture` null means plain
    // colour. An Alpha texture (glyphs) gives coverage only, so the colour is the sprite's.
    void DrawSprite(const GpuTexture* texture, const UiRect& rect, const UvRect& uv, const glm::vec4& colour);
    // Corners in the order bottom-left, bottom-right, top-right, top-left of the picture.
    void DrawSprite(const GpuTexture* texture, const std::array<glm::vec2, 4>& corners, const UvRect& uv,
                    const glm::vec4& colour);
    // Clips the sprites queued after it (until the next call or frame); inactive: no clipping.
    void SetSpriteClip(const UiClip& clip);

    // Draws the sprites queued so far at once, under whatever the frame draws after them (a canvas
    // behind the 3D pass), and empties the queue.
    void DrawQueuedSprites();

    // Draws the queued sprites and, when shown, the debug overlay. The frame is then ready to be
    // captured or swapped.
    void EndFrame();

    // Reads the back buffer of the last frame; call after EndFrame, before the window swaps.
    CapturedFrame CaptureFrame() const;

    // Waits until the GPU has finished everything submitted (benchmarks, captures).
    void Finish();

    // Counts of the frame being drawn, and of the last finished one.
    const RenderStats& FrameStats() const { return current_; }
    const RenderStats& LastFrameStats() const { return last_; }

    // The debug overlay: frame time (milliseconds between the last two BeginFrame calls, smoothed)
    // and the draw calls of the previous frame, in the top-left corner. Hidden at first.
    void SetOverlayVisible(bool visible) { overlayVisible_ = visible; }
    bool OverlayVisible() const { return overlayVisible_; }
    void ToggleOverlay() { overlayVisible_ = !overlayVisible_; }

    // How the shader programs were had: from the program folder, or compiled (and written there).
    const ProgramCache::Stats& ProgramStats() const { return programStats_; }
    // The programs it links: the mesh's and the sprites', and its resolve's where the driver runs it.
    int ProgramCount() const { return resolveProgram_ ? 3 : 2; }

    // A 1 x 1 white texture: plain-colour sprites and meshes use it.
    const GpuTexture& WhiteTexture() const { return white_; }
    glm::ivec2 DrawableSize() const { return size_; }

private:
    Renderer() = default;
    bool Init(std::string* error, const std::filesystem::path& programFolder);
    void FlushSprites();
    void EnsureSpriteCapacity(std::size_t quads, std::size_t vertexBytes);

    ProgramCache::Stats programStats_;
    gl::Program meshProgram_;
    gl::Program spriteProgram_;
    struct MeshUniforms {
        std::int32_t viewProjection = -1;
        std::int32_t pieceBase = -1;
        std::int32_t pieceVisible = -1;
        std::int32_t tint = -1;
        std::int32_t coverage = -1;
        std::int32_t albedo = -1;
    } meshUniforms_;
    // Multisampling, so that the shards' edges are smooth: where the window's own frame has none,
    // the 3D pass is drawn into a multisampled frame of our own. Where the driver lets a shader read
    // a multisampled texture (GL ES 3.1), that frame holds the 3D pass alone, cleared see-through, and
    // our resolve lays it over the window's frame before the sprites drawn after it: the sprites never
    // cost more than one sample a pixel. Elsewhere the whole frame is drawn into ours and blitted into
    // the window's at its end. Asked of the driver once.
    void EnsureMultisampledFrame(bool wanted);
    bool MakeOwnFrame();  // for size_: false where the driver will not
    void DrawGroup(MeshGroup& group, const MeshMaterial& material);
    void LayLayer();
    struct LayerDraw {
        MeshGroup* group;
        MeshMaterial material;
    };
    std::vector<LayerDraw> layerDraws_;  // this frame's 3D pass, drawn into the layer as it is laid
    UiClip layerBounds_;                 // where on the screen they may be
    bool layerResolve_ = false;  // the driver can run resolveProgram_; SetShaderResolve may forbid it
    bool shaderResolveAllowed_ = true;
    bool layering_ = false;      // this frame's 3D pass goes into our layer
    gl::Program resolveProgram_;
    std::int32_t resolveSamples_ = -1;
    gl::VertexArray resolveVertexArray_;
    gl::Texture layerColour_;
    bool multisampleAsked_ = false;
    bool drawingOwn_ = false;  // the frame being drawn is in our multisampled frame
    bool windowAlpha_ = true;  // the window's frame has alpha; our frames are made in its format
    int resolvesAtOnce_ =
        -1;  // the driver resolves our frame straight into the window's: 1, 0, -1 not yet tried
    int windowSamples_ = 0;     // of the window's frame (a browser's antialiased canvas has some)
    int ownSamples_ = 0;        // of our own frame; 0: none to be had
    int samples_ = 0;           // of the frame drawn into this frame
    glm::ivec2 ownSize_{0, 0};  // the size our frame was made for
    gl::Framebuffer ownFrame_;
    gl::Renderbuffer ownColour_;
    gl::Renderbuffer ownDepth_;
    gl::Framebuffer resolveFrame_;  // one sample a pixel, of our frame's format: a resolve may not
    gl::Renderbuffer resolveColour_;  // change the format, so it goes through here to the window's
    int mostSamples_ = 4;

public:
    // The samples a pixel of the frame being drawn: 0 or 1 without multisampling.
    int FrameSamples() const { return samples_; }
    // At most this many samples a pixel in the renderer's own frame (4 unless set; 0 or 1: none),
    // from the next frame on.
    void SetMostSamples(int samples) {
        mostSamples_ = samples;
        multisampleAsked_ = false;
        ownSize_ = {0, 0};
    }
    // Whether the 3D pass may be multisampled in a layer of its own and resolved by our shader (the
    // default, where the driver can), or must go the whole frame through the driver's blit.
    void SetShaderResolve(bool allowed) {
        shaderResolveAllowed_ = allowed;
        multisampleAsked_ = false;
        ownSize_ = {0, 0};
    }
    bool ShaderResolves() const { return layerResolve_ && ownSamples_ > 1; }

private:
    struct SpriteUniforms {
        std::int32_t screenSize = -1;
        std::int32_t image = -1;
    } spriteUniforms_;

    gl::VertexArray spriteVertexArray_;
    gl::Buffer spriteVertices_;
    gl::Buffer spriteIndices_;
    std::size_t spriteVertexBytes_ = 0;  // capacity of spriteVertices_
    std::size_t spriteIndexQuads_ = 0;   // quads spriteIndices_ covers
    std::vector<std::uint32_t> indexScratch_;

    GpuTexture white_;
    SpriteBatch sprites_;
    RenderCamera camera_;
    glm::mat4 viewProjection_{1.0f};
    glm::ivec2 size_{0};
    bool inFrame_ = false;

    RenderStats current_;
    RenderStats last_;

    bool overlayVisible_ = false;
    float frameMilliseconds_ = 0.0f;
    std::chrono::steady_clock::time_point lastBegin_{};
};

}  // namespace ts
