/*
 * Draws a frame through OpenGL ES: textured mesh pieces in a depth-tested pass, and batched
 * screen-space quads blended over or under them. BeginFrame settles on one of three routes:
 * straight into the window's framebuffer, the whole frame into a multisampled one that EndFrame
 * blits across, or sprites into the window with the meshes held back in layerDraws_. On the last
 * route FlushSprites first has LayLayer draw the held meshes into a multisampled texture and blend
 * its average over the window. samples_, layering_ and drawingOwn_ carry that choice to the later
 * methods, so drawing belongs between BeginFrame and EndFrame. GL state is shared as well: a pass
 * sets what it needs and puts back what would disturb the next.
 */
#include "platform/render/Renderer.h"

#include <GLES3/gl3.h>
#ifndef __EMSCRIPTEN__
#include <GLES3/gl31.h>  // multisampled textures, for our own resolve; WebGL 2 has none
#endif

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DebugOverlay.h"

namespace ts {
namespace {

// Pieces carry their index; their model matrices sit in a uniform block of 256 (16 KB, the least
// every GL ES 3.0 device offers). A hidden piece's corners are moved outside the clip volume, so the
// whole piece is clipped away before rasterisation.
constexpr const char* kMeshVertexShader = R"(#version 300 es
layout(std140) uniform PieceMatrices { mat4 pieceModel[256]; };
uniform mat4 viewProjection;
uniform uint pieceBase;
uniform uvec4 pieceVisible[2];
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in uint piece;
out vec2 vUv;
void main() {
    uint local = piece - pieceBase;
    uint word = pieceVisible[local >> 7u][(local >> 5u) & 3u];
    vUv = uv;
    if (((word >> (local & 31u)) & 1u) == 0u) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    gl_Position = viewProjection * pieceModel[local] * vec4(position, 1.0);
}
)";

// The ramp is worked out from the alpha's change per pixel: with fwidth 0.2, alpha 0.45 gives
// -0.05 / 0.2 + 0.5 = 0.25, a quarter covered, and alpha 0.6 gives 1. The floor of 1e-4 prevents a
// division by zero where alpha is constant, as inside a solid area; the huge result there is
// clamped to 1.
constexpr const char* kMeshFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D albedo;
uniform vec4 tint;
uniform bool coverage;
in vec2 vUv;
out vec4 fragColour;
void main() {
    vec4 texel = texture(albedo, vUv);
    if (coverage) {
        // A multisampled frame: the cut at alpha one half becomes a ramp about a pixel wide, which
        // alpha to coverage turns into the share of the pixel's samples covered, a smooth edge.
        float a = (texel.a - 0.5) / max(fwidth(texel.a), 1e-4) + 0.5;
        if (a <= 0.0) discard;
        fragColour = vec4(texel.rgb * tint.rgb, clamp(a, 0.0, 1.0));
        return;
    }
    if (texel.a < 0.5) discard;
    fragColour = vec4(texel.rgb * tint.rgb, 1.0);
}
)";

// Pixels map linearly to clip space: on a screen 1080 wide, x = 0 gives -1, 540 gives 0 and 1080
// gives 1. Both have y up, so nothing is flipped.
constexpr const char* kSpriteVertexShader = R"(#version 300 es
uniform vec2 screenSize;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = uv;
    vColour = colour;
    gl_Position = vec4(position / screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The output keeps straight alpha, not multiplied into the colour, which the blend function in
// FlushSprites counts on.
constexpr const char* kSpriteFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D image;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = texture(image, vUv) * vColour;
}
)";

// Lays the multisampled 3D pass over the frame: each pixel the average of its samples, those the
// pass never drew (still see-through, as cleared) counting as nothing, so that the result is
// premultiplied by the share of the pixel the pieces cover. One triangle covers the screen.
constexpr const char* kResolveVertexShader = R"(#version 310 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

// A covered sample still holds the fractional alpha of its fragment, which alpha to coverage has
// already spent on choosing samples. It is counted as 1 here, since using it again would thin the
// edges. With 3 of 4 samples covered by pure red the result is (0.75, 0, 0, 0.75).
constexpr const char* kResolveFragmentShader = R"(#version 310 es
precision highp float;
precision highp sampler2DMS;
uniform sampler2DMS layer;
uniform int samples;
out vec4 fragColour;
void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int s = 0; s < samples; ++s) {
        vec4 c = texelFetch(layer, texel, s);
        if (c.a > 0.0) sum += vec4(c.rgb, 1.0);
    }
    fragColour = sum / float(samples);
}
)";

// GL ES 3.1 or later: a shader may read a multisampled texture.
bool DriverReadsMultisampledTextures() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    // Starting from 0 means that a query the driver leaves unanswered reads as too old, and the
    // renderer keeps to the blit.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= 1);
#endif
}

// One bit a piece: 256 / 32 = 8 words, which is what the shader's two uvec4 of pieceVisible hold.
// The piece count, the matrix array and this must change together.
constexpr std::size_t kWordsPerBatch = MeshGroupData::kPiecesPerDraw / 32;

// The least clip that holds both; inactive (the whole frame) when either is.
UiClip Joined(const UiClip& a, const UiClip& b) {
    if (!a.active || !b.active) return {};
    // An empty clip adds nothing; without these two checks its x and y would still stretch the
    // union.
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    // The far edges are compared, not the widths: x 10 width 20 joined with x 50 width 5 gives x
    // 10 and width max(30, 55) - 10 = 45.
    return {.active = true,
            .x = x,
            .y = y,
            .width = std::max(a.x + a.width, b.x + b.width) - x,
            .height = std::max(a.y + a.height, b.y + b.height) - y};
}

// With a buffer bound, GL reads the pointer argument of its attribute and index calls as a byte
// offset into that buffer.
const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// The constructor cannot report failure, so the fallible work sits in Init; a renderer whose Init
// fails is dropped here and the caller gets null.
std::unique_ptr<Renderer> Renderer::Create(std::string* error, const std::filesystem::path& programFolder) {
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->Init(error, programFolder)) return nullptr;
    return renderer;
}

Renderer::~Renderer() = default;

// Stops at the first failure with the reason in `error`, which may be null. The resolve program is
// the one optional part: if it does not link, set-up goes on without it.
bool Renderer::Init(std::string* error, const std::filesystem::path& programFolder) {
    if (glGetString(GL_VERSION) == nullptr) {
        if (error) *error = "no current GL context";
        return false;
    }
    std::string log;
    ProgramCache programs(programFolder);
    meshProgram_ = programs.Link(kMeshVertexShader, kMeshFragmentShader, &log);
    if (!meshProgram_) {
        if (error) *error = "mesh shader: " + log;
        return false;
    }
    spriteProgram_ = programs.Link(kSpriteVertexShader, kSpriteFragmentShader, &log);
    if (!spriteProgram_) {
        if (error) *error = "sprite shader: " + log;
        return false;
    }
    if (DriverReadsMultisampledTextures()) {
        // Without it the frame is resolved by the driver's blit, as before GL ES 3.1.
        resolveProgram_ = programs.Link(kResolveVertexShader, kResolveFragmentShader, &log);
        // An empty program here is no failure: EnsureMultisampledFrame sees it and leaves
        // layerResolve_ false.
        if (resolveProgram_) {
            resolveSamples_ = glGetUniformLocation(resolveProgram_.Name(), "samples");
            glUseProgram(resolveProgram_.Name());
            glUniform1i(glGetUniformLocation(resolveProgram_.Name(), "layer"), 0);
            resolveVertexArray_ = gl::CreateVertexArray();
        }
        // Errors from the optional program must not linger, or the check at the end of set-up
        // would take them for a failure of the renderer itself.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // The cache is local to Init, so its counts are copied out before it goes.
    programStats_ = programs.GetStats();

    const GLuint mesh = meshProgram_.Name();
    meshUniforms_ = {.viewProjection = glGetUniformLocation(mesh, "viewProjection"),
                     .pieceBase = glGetUniformLocation(mesh, "pieceBase"),
                     .pieceVisible = glGetUniformLocation(mesh, "pieceVisible"),
                     .tint = glGetUniformLocation(mesh, "tint"),
                     .coverage = glGetUniformLocation(mesh, "coverage"),
                     .albedo = glGetUniformLocation(mesh, "albedo")};
    const GLuint block = glGetUniformBlockIndex(mesh, "PieceMatrices");
    if (block == GL_INVALID_INDEX) {
        if (error) *error = "mesh shader has no PieceMatrices block";
        return false;
    }
    // Block binding 0 is the slot that DrawGroup attaches each batch's matrix buffer to.
    glUniformBlockBinding(mesh, block, 0);
    // Uniform values are kept by the program, and glUniform writes to the one in use. The sampler
    // is therefore pointed at texture unit 0 once, and drawing needs only to bind to that unit.
    glUseProgram(mesh);
    glUniform1i(meshUniforms_.albedo, 0);

    const GLuint sprite = spriteProgram_.Name();
    spriteUniforms_ = {.screenSize = glGetUniformLocation(sprite, "screenSize"),
                       .image = glGetUniformLocation(sprite, "image")};
    glUseProgram(sprite);
    glUniform1i(spriteUniforms_.image, 0);
    glUseProgram(0);

    spriteVertexArray_ = gl::CreateVertexArray();
    spriteVertices_ = gl::CreateBuffer();
    spriteIndices_ = gl::CreateBuffer();
    // The vertex array must be bound first: it records the index buffer binding and, through each
    // attribute call, the vertex buffer bound at that moment. Drawing later needs the vertex array
    // alone.
    glBindVertexArray(spriteVertexArray_.Name());
    glBindBuffer(GL_ARRAY_BUFFER, spriteVertices_.Name());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIndices_.Name());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          ByteOffset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          ByteOffset(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: the shader sees 255 as 1.0, so a colour takes four bytes a vertex, not
    // sixteen.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                          ByteOffset(offsetof(SpriteVertex, colour)));
    // Unbound before other buffers are touched, so that a later index buffer binding cannot
    // replace the one recorded here.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Multiplying by white changes nothing, so plain-colour draws go through the same shaders as
    // textured ones.
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white_ = GpuTexture::Create(TextureFormat::Rgba, 1, 1, whitePixel);
    if (!white_) {
        if (error) *error = "cannot make the white texture";
        return false;
    }

    // Room for a busy UI frame up front, so the first frames do not grow the buffers.
    EnsureSpriteCapacity(1024, 1024 * 4 * sizeof(SpriteVertex));
    sprites_.Clear();
    // GL keeps an error until it is read, so one check here covers the buffer, texture and uniform
    // calls above.
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL error during set-up";
        return false;
    }
    return true;
}

// Chooses the frame's route, then clears its target. The window is cleared here on the layered
// route too, because the layer is blended over it later.
void Renderer::BeginFrame(glm::ivec2 drawableSize, const RenderCamera& camera, bool withMeshes) {
    assert(!inFrame_ && "BeginFrame without EndFrame");
    inFrame_ = true;
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no predecessor to measure from. After that the first interval is taken
    // whole and later ones move the figure by a tenth of the difference: 16 ms followed by a 26 ms
    // frame reads 17.
    if (lastBegin_ != std::chrono::steady_clock::time_point{}) {
        const float ms = std::chrono::duration<float, std::milli>(now - lastBegin_).count();
        // Smoothed over about ten frames so the number can be read.
        frameMilliseconds_ =
            frameMilliseconds_ == 0.0f ? ms : frameMilliseconds_ + (ms - frameMilliseconds_) * 0.1f;
    }
    lastBegin_ = now;

    current_ = {};
    sprites_.Clear();
    // At least one pixel each way, so that a window shrunk to nothing gives neither a division by
    // zero in the sprite shader nor buffers of no size.
    size_ = glm::max(drawableSize, glm::ivec2(1));
    camera_ = camera;
    viewProjection_ = camera.projection * camera.view;

    // Multisampling smooths the 3D pass's edges; a sprite's edges are its picture's. A frame without a
    // 3D pass is drawn straight into the window's frame, and spares the resolve at its end.
    EnsureMultisampledFrame(withMeshes);
    // samples_ alone would not do, as it also exceeds 1 when the window multisamples itself;
    // ownSamples_ is then 0. A frame without meshes has the window's count in samples_, which
    // keeps it out of our frame.
    const bool own = samples_ > 1 && ownSamples_ > 1;
    layering_ = own && layerResolve_;
    drawingOwn_ = own && !layerResolve_;
    layerDraws_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, drawingOwn_ ? ownFrame_.Name() : 0);
    glViewport(0, 0, size_.x, size_.y);
    // glClear obeys the scissor and the write masks, so whatever was left set is undone before it.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// On the layered route the group is kept by address and its matrices and visibility are read when
// the layer is laid, while the bounds are taken now. A group should therefore stay unchanged, as
// well as alive, until the sprites are next flushed.
void Renderer::DrawMeshGroup(MeshGroup& group, const MeshMaterial& material) {
    assert(inFrame_ && "DrawMeshGroup outside a frame");
    if (!group) return;
    if (layering_) {
        // Drawn when the layer is laid, once the frame knows how much of the screen the layer holds.
        const UiClip bounds = group.ScreenBounds(viewProjection_, size_);
        // layerBounds_ still holds the previous layer's area, so the first group replaces it and
        // later ones widen it.
        layerBounds_ = layerDraws_.empty() ? bounds : Joined(layerBounds_, bounds);
        layerDraws_.push_back({&group, material});
        return;
    }
    DrawGroup(group, material);
}

// Draws into whichever framebuffer is bound: the frame's target when called from DrawMeshGroup,
// our layer when called from LayLayer. Depth and blend state are set each time because sprites
// flushed in between change them.
void Renderer::DrawGroup(MeshGroup& group, const MeshMaterial& material) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    glUseProgram(meshProgram_.Name());
    // Where the frame is multisampled, the pieces' see-through cut is smoothed by alpha to coverage;
    // the frame's alpha keeps the clear colour's. In our layer a sample's alpha tells the resolve
    // that a piece covers it.
    const bool coverage = samples_ > 1;
    glUniform1i(meshUniforms_.coverage, coverage ? 1 : 0);
    if (coverage) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, layering_ ? GL_TRUE : GL_FALSE);
    }
    glUniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform4fv(meshUniforms_.tint, 1, glm::value_ptr(material.colour));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  material.texture && *material.texture ? material.texture->Name() : white_.Name());
    glBindVertexArray(group.vertexArray_.Name());

    for (std::size_t b = 0; b < group.batches_.size(); ++b) {
        MeshGroup::Batch& batch = group.batches_[b];
        // Only batches whose matrices changed are uploaded, and only as many matrices as the batch
        // has pieces. The flag is cleared here, so whatever changes a matrix has to set it again.
        if (batch.dirty) {
            glBindBuffer(GL_UNIFORM_BUFFER, batch.matrixBlock.Name());
            glBufferSubData(GL_UNIFORM_BUFFER, 0,
                            static_cast<GLsizeiptr>(sizeof(glm::mat4) * batch.range.pieceCount),
                            &group.matrices_[batch.range.firstPiece]);
            batch.dirty = false;
        }
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, batch.matrixBlock.Name());
        // The base turns a piece's index in the group into one in the block. Piece 300 in a batch
        // starting at 256 becomes 44: matrix 44, and bit 12 of visibility word 1, as 44 = 32 + 12.
        glUniform1ui(meshUniforms_.pieceBase, batch.range.firstPiece);
        glUniform4uiv(meshUniforms_.pieceVisible, 2, &group.visibleBits_[b * kWordsPerBatch]);
        // The offset is in bytes, hence the index size times firstIndex.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.range.indexCount), GL_UNSIGNED_INT,
                       ByteOffset(sizeof(std::uint32_t) * batch.range.firstIndex));
        ++current_.drawCalls;
    }
    glBindVertexArray(0);
    // Left on, alpha to coverage would also thin the see-through sprites, and the closed alpha
    // mask would carry over to them.
    if (coverage) {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void Renderer::DrawSprite(const GpuTexture* texture, const UiRect& rect, const UvRect& uv,
                          const glm::vec4& colour) {
    assert(inFrame_ && "DrawSprite outside a frame");
    // A null or empty texture falls back to the white one. The queue is handed the GL name, not
    // the GpuTexture, so the texture has to outlive the flush that draws it.
    sprites_.Add(texture && *texture ? texture->Name() : white_.Name(), rect, uv, colour);
}

void Renderer::DrawSprite(const GpuTexture* texture, const std::array<glm::vec2, 4>& corners,
                          const UvRect& uv, const glm::vec4& colour) {
    assert(inFrame_ && "DrawSprite outside a frame");
    sprites_.Add(texture && *texture ? texture->Name() : white_.Name(), corners, uv, colour);
}

// No GL call is made here: the clip travels with the queued draws and FlushSprites turns it into a
// scissor rectangle.
void Renderer::SetSpriteClip(const UiClip& clip) {
    sprites_.SetClip(clip);
}

// FlushSprites leaves the queue as it was, so it is emptied here; otherwise EndFrame would draw
// and count the same sprites again. On the layered route, meshes already handed in are laid first
// and so end up beneath these sprites.
void Renderer::DrawQueuedSprites() {
    assert(inFrame_ && "DrawQueuedSprites outside a frame");
    FlushSprites();
    sprites_.Clear();
}

// Runs from FlushSprites when meshes are waiting, and leaves the window's framebuffer bound for
// the sprites that follow. A frame may lay several layers, if sprites are flushed between mesh
// draws; each starts with cleared depth, so a later layer covers an earlier one whatever their
// distances.
void Renderer::LayLayer() {
#ifndef __EMSCRIPTEN__
    const UiClip bounds = layerBounds_;
    if (bounds.active && (bounds.width <= 0 || bounds.height <= 0)) {
        layerDraws_.clear();  // nothing of it on the screen
        return;
    }
    // Only the part of the screen the pieces may cover is cleared, drawn and resolved.
    glBindFramebuffer(GL_FRAMEBUFFER, ownFrame_.Name());
    // The scissor stays on through the clear, the draws and the resolve. Our frame has the
    // window's size, so one rectangle fits both. Outside it the layer may hold old samples, which
    // the resolve must not reach.
    if (bounds.active) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(bounds.x, bounds.y, bounds.width, bounds.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Alpha 0 marks a sample as untouched; the resolve shader skips those.
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const LayerDraw& draw : layerDraws_) DrawGroup(*draw.group, draw.material);
    layerDraws_.clear();

    // The layer's texture has to stop being the draw target before the resolve samples it. For a
    // pixel half covered by red over blue, the blend below gives (0.5, 0, 0) + 0.5 * blue = (0.5,
    // 0, 0.5).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the resolve is premultiplied by coverage
    glUseProgram(resolveProgram_.Name());
    glUniform1i(resolveSamples_, samples_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, layerColour_.Name());
    // A vertex array without attributes: the shader makes the corners (-1, -1), (3, -1) and (-1,
    // 3) from gl_VertexID, a triangle that contains the whole screen.
    glBindVertexArray(resolveVertexArray_.Name());
    glDrawArrays(GL_TRIANGLES, 0, 3);  // the frame's resolve, as the blit: no draw call of its own
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
#endif
}

void Renderer::EndFrame() {
    assert(inFrame_ && "EndFrame without BeginFrame");
    if (overlayVisible_) {
        // The caller's last clip would otherwise cut the overlay. It is queued last, so it lies on
        // top, and it shows the previous frame's draw calls because this frame's are not all
        // counted yet.
        sprites_.SetClip({});
        DebugOverlay::Draw(sprites_, white_.Name(), glm::vec2(size_), frameMilliseconds_, last_.drawCalls);
    }
    // Needed even with no sprites queued, since this is also what lays any meshes still waiting.
    FlushSprites();
    if (drawingOwn_) {
        // Resolved into the window's frame, which is what shows and what a capture reads: at once where
        // the driver takes that (our frame made in the window's format), else through a frame of
        // one sample a pixel in ours. Each blit costs the software rasteriser a shader of its own the
        // first time, so the first frame with a 3D pass is spared one where it can be.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ownFrame_.Name());
        // On the first try old errors are drained, so that the check after the blit speaks of the
        // blit alone. If it failed, the value becomes 0 and the block below delivers this same
        // frame by the longer way.
        if (resolvesAtOnce_ != 0) {
            if (resolvesAtOnce_ < 0)
                while (glGetError() != GL_NO_ERROR) {
                }
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            if (resolvesAtOnce_ < 0) resolvesAtOnce_ = glGetError() == GL_NO_ERROR ? 1 : 0;
        }
        // Two steps: the first averages the samples between frames of equal format and size, the
        // second copies single samples, where the window's format may differ.
        if (resolvesAtOnce_ == 0) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFrame_.Name());
            glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFrame_.Name());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        // Leaves the window bound for whatever comes next.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    last_ = current_;
    inFrame_ = false;
}

// Sets samples_ for this frame and makes or resizes our frame when it is wanted. The driver's
// limits are asked for on the first call, and again after SetMostSamples or SetShaderResolve
// clears multisampleAsked_.
void Renderer::EnsureMultisampledFrame(bool wanted) {
    if (!multisampleAsked_) {
        multisampleAsked_ = true;
        // GL_SAMPLES and GL_ALPHA_BITS describe the bound framebuffer, so the window's must be
        // bound for them.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint window = 0;
        GLint most = 0;
        GLint alpha = 0;
        glGetIntegerv(GL_SAMPLES, &window);
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        glGetIntegerv(GL_ALPHA_BITS, &alpha);
        windowSamples_ = window;
        windowAlpha_ = alpha > 0;
        resolvesAtOnce_ = -1;
        // A window that multisamples itself needs no frame of ours (and could not take its resolve).
        ownSamples_ = window > 1 ? 0 : std::min<GLint>(mostSamples_, most);
        // One sample a pixel smooths nothing, so it counts as none. With a window of 0 samples, a
        // driver limit of 8 and mostSamples_ at 4, the result is 4; with mostSamples_ at 1 it is
        // 0.
        if (ownSamples_ < 2) ownSamples_ = 0;
        layerResolve_ = false;
#ifndef __EMSCRIPTEN__
        if (resolveProgram_ && shaderResolveAllowed_ && ownSamples_ > 1) {
            // Multisampled colour textures have a limit of their own, which can be lower than that
            // for renderbuffers.
            GLint textureSamples = 0;
            glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &textureSamples);
            layerResolve_ = textureSamples >= ownSamples_;
        }
#endif
    }
    // The window's count stands unless the end of this method is reached, so each early return
    // leaves a frame drawn straight into the window.
    samples_ = windowSamples_;
    // An existing frame of ours is kept through frames without meshes, ready for the next one with
    // them; a change of size is likewise caught up with only then.
    if (ownSamples_ < 2 || !wanted) return;
    if (ownSize_ != size_) {
        ownSize_ = size_;
        if (!MakeOwnFrame()) {
            // The driver will not: frames are drawn as they were, straight into the window's.
            ownSamples_ = 0;
            ownFrame_ = {};
            ownColour_ = {};
            ownDepth_ = {};
            layerColour_ = {};
            resolveFrame_ = {};
            resolveColour_ = {};
            return;
        }
    }
    samples_ = ownSamples_;
}

// Makes fresh storage at size_ and attaches it, reusing the framebuffer objects. Colour and depth
// are given the same sample count, as a complete framebuffer requires. May turn layerResolve_ off,
// which is why BeginFrame reads it only after this has run.
bool Renderer::MakeOwnFrame() {
    if (!ownFrame_) ownFrame_ = gl::CreateFramebuffer();
    ownDepth_ = gl::CreateRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, ownDepth_.Name());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, ownSamples_, GL_DEPTH_COMPONENT24, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
#ifndef __EMSCRIPTEN__
    if (layerResolve_) {
        // The layer: a texture our resolve reads, with alpha to tell which samples a piece covers.
        ownColour_ = {};
        resolveFrame_ = {};
        resolveColour_ = {};
        layerColour_ = gl::CreateTexture();
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, layerColour_.Name());
        // The last argument asks for fixed sample locations, which GL demands when a framebuffer
        // mixes a texture with a renderbuffer, as here with the depth.
        glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, ownSamples_, GL_RGBA8, size_.x, size_.y, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, ownFrame_.Name());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                               layerColour_.Name(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ownDepth_.Name());
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (complete) return true;
        // Falls through to the renderbuffers below in the same call; the depth buffer already made
        // is used again there.
        layerColour_ = {};
        layerResolve_ = false;  // the driver's blit, then
    }
#endif
    ownColour_ = gl::CreateRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, ownColour_.Name());
    // In the window's format, so that the driver may resolve straight into it.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, ownSamples_, windowAlpha_ ? GL_RGBA8 : GL_RGB8,
                                     size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, ownFrame_.Name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ownColour_.Name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ownDepth_.Name());
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Made along with our frame, because whether the direct blit works is not known until EndFrame
    // has tried it.
    if (!resolveFrame_) resolveFrame_ = gl::CreateFramebuffer();
    resolveColour_ = gl::CreateRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColour_.Name());
    glRenderbufferStorage(GL_RENDERBUFFER, windowAlpha_ ? GL_RGBA8 : GL_RGB8, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFrame_.Name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_.Name());
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Grows the index and vertex buffers separately, at least doubling each time so that slowly rising
// counts do not reallocate every frame: 1025 quads with room for 1024 gives room for 2048. Neither
// shrinks.
void Renderer::EnsureSpriteCapacity(std::size_t quads, std::size_t vertexBytes) {
    if (quads > spriteIndexQuads_) {
        const std::size_t capacity = std::max(quads, spriteIndexQuads_ * 2);
        indexScratch_.resize(capacity * 6);
        for (std::size_t q = 0; q < capacity; ++q) {
            // The index pattern is the same whatever the sprites are, so it is written only on
            // growth. Quad 2 owns vertices 8 to 11 and gets 8, 9, 10 and 8, 10, 11, two triangles
            // sharing a diagonal.
            const auto v = static_cast<std::uint32_t>(q * 4);
            std::uint32_t* out = &indexScratch_[q * 6];
            out[0] = v;
            out[1] = v + 1;
            out[2] = v + 2;
            out[3] = v;
            out[4] = v + 2;
            out[5] = v + 3;
        }
        // Binding the vertex array is what makes spriteIndices_ the current index buffer; no
        // separate bind is needed.
        glBindVertexArray(spriteVertexArray_.Name());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                     indexScratch_.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        spriteIndexQuads_ = capacity;
    }
    if (vertexBytes > spriteVertexBytes_) {
        const std::size_t capacity = std::max(vertexBytes, spriteVertexBytes_ * 2);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVertices_.Name());
        // Reserves space without contents; FlushSprites fills it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        spriteVertexBytes_ = capacity;
    }
}

// Draws the queue in order without emptying it; callers see to that. Waiting meshes are laid
// before the test for an empty queue, so a frame of meshes alone still shows them.
void Renderer::FlushSprites() {
    if (!layerDraws_.empty()) LayLayer();  // the 3D pass lies under every sprite drawn after it
    const std::span<const SpriteVertex> vertices = sprites_.Vertices();
    current_.spriteQuads += static_cast<std::uint32_t>(sprites_.QuadCount());
    if (vertices.empty()) return;
    EnsureSpriteCapacity(sprites_.QuadCount(), vertices.size_bytes());

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha for colour; alpha accumulates coverage so an opaque background stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(spriteProgram_.Name());
    glUniform2f(spriteUniforms_.screenSize, static_cast<float>(size_.x), static_cast<float>(size_.y));
    glBindVertexArray(spriteVertexArray_.Name());
    glBindBuffer(GL_ARRAY_BUFFER, spriteVertices_.Name());
    // Orphan the old contents so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertexBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
    glActiveTexture(GL_TEXTURE0);

    // Both start at the state on entry: no sprite texture bound yet, and the scissor test off.
    // State is then changed only where a draw differs from the one before it.
    std::uint32_t boundTexture = 0;
    UiClip boundClip;
    for (const SpriteDraw& draw : sprites_.Draws()) {
        if (draw.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, draw.texture);
            boundTexture = draw.texture;
        }
        if (!(draw.clip == boundClip)) {
            if (draw.clip.active) {
                glEnable(GL_SCISSOR_TEST);
                // GL rejects a negative width or height and would keep the old rectangle; as zero,
                // it hides the sprite instead.
                glScissor(draw.clip.x, draw.clip.y, std::max(0, draw.clip.width),
                          std::max(0, draw.clip.height));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            boundClip = draw.clip;
        }
        // Six 4-byte indices a quad: a draw starting at quad 3 begins at byte 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.quadCount * 6), GL_UNSIGNED_INT,
                       ByteOffset(sizeof(std::uint32_t) * 6 * draw.firstQuad));
        ++current_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Depth writes go back on because a depth clear obeys this mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// GL returns the bottom row first, so the rows are copied in reverse and the result starts with
// the top one: at height 3, row 0 comes from row 2. The size is that of the last BeginFrame.
CapturedFrame Renderer::CaptureFrame() const {
    CapturedFrame frame{.width = size_.x, .height = size_.y, .rgba = {}};
    const std::size_t rowBytes = static_cast<std::size_t>(size_.x) * 4;
    std::vector<std::uint8_t> bottomFirst(rowBytes * static_cast<std::size_t>(size_.y));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    frame.rgba.resize(bottomFirst.size());
    for (int row = 0; row < size_.y; ++row) {
        std::memcpy(&frame.rgba[static_cast<std::size_t>(row) * rowBytes],
                    &bottomFirst[static_cast<std::size_t>(size_.y - 1 - row) * rowBytes], rowBytes);
    }
    return frame;
}

void Renderer::Finish() {
    glFinish();
}

}  // namespace ts
