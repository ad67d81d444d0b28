// The sprite batcher: painting order, grouping into draw calls and the vertices it hands the GPU.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/SpriteBatch.h"

namespace ts {
namespace {

// Fills a SpriteBatch with quads and reads back its two outputs: vertices, four for each quad
// kept, and draws, each naming a run of neighbouring quads by first index and count. A change of
// texture or clip ends a run. Quads are not reordered to make longer runs, as that would change
// what is painted over what. A clip holds for the quads added after it until another is set, and
// Clear empties the batch for the next filling.
const glm::vec4 kWhite{1.0f};
const UiRect kRect{.x = 10, .y = 20, .width = 30, .height = 40};

struct Expected {
    std::uint32_t texture;
    std::uint32_t firstQuad;
    std::uint32_t quadCount;
};

TEST(SpriteBatch, ConsecutiveQuadsWithTheSameTextureShareADrawCall) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> textures;  // one quad each, in submission order
        std::vector<Expected> draws;
    };
    // In "runs" the texture 2 quads start at index 2 and number 3, and the last quad gets its own
    // draw at index 5. Joining it to the first two would paint it beneath the quads of texture 2.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one", {7}, {{7, 0, 1}}},
        {"all same", {7, 7, 7, 7}, {{7, 0, 4}}},
        {"alternating keeps painting order", {1, 2, 1, 2}, {{1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {2, 3, 1}}},
        {"runs", {1, 1, 2, 2, 2, 1}, {{1, 0, 2}, {2, 2, 3}, {1, 5, 1}}},
    };
    // One batch serves all the cases, so quads left over by Clear would show in the next case's
    // counts.
    SpriteBatch batch;
    for (const Case& c : cases) {
        batch.Clear();
        for (std::uint32_t t : c.textures) batch.Add(t, kRect, UvRect{}, kWhite);
        ASSERT_EQ(batch.Draws().size(), c.draws.size()) << c.name;
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(batch.Draws()[i].texture, c.draws[i].texture) << c.name << " draw " << i;
            EXPECT_EQ(batch.Draws()[i].firstQuad, c.draws[i].firstQuad) << c.name << " draw " << i;
            EXPECT_EQ(batch.Draws()[i].quadCount, c.draws[i].quadCount) << c.name << " draw " << i;
        }
        EXPECT_EQ(batch.Vertices().size(), c.textures.size() * 4) << c.name;
    }
}

TEST(SpriteBatch, ClipChangeStartsANewDrawCall) {
    SpriteBatch batch;
    batch.Add(1, kRect, {}, kWhite);
    const UiClip list{.active = true, .x = 0, .y = 100, .width = 540, .height = 600};
    batch.SetClip(list);
    batch.Add(1, kRect, {}, kWhite);
    batch.Add(1, kRect, {}, kWhite);
    batch.SetClip(list);  // the same clip again: no new draw
    batch.Add(1, kRect, {}, kWhite);
    // A default clip is inactive, so this ends the clipping, and the quad after it needs a draw of
    // its own: 1, 3 and 1 quads in three draws.
    batch.SetClip({});
    batch.Add(1, kRect, {}, kWhite);
    ASSERT_EQ(batch.Draws().size(), 3u);
    EXPECT_FALSE(batch.Draws()[0].clip.active);
    EXPECT_EQ(batch.Draws()[1].clip, list);
    EXPECT_EQ(batch.Draws()[1].quadCount, 3u);
    EXPECT_FALSE(batch.Draws()[2].clip.active);
}

TEST(SpriteBatch, RectangleCornersTakeTheMatchingUvCorners) {
    SpriteBatch batch;
    // The UV rectangle's top-left (u0, v0) belongs on the quad's top-left: pictures come top row first.
    batch.Add(3, kRect, UvRect{.u0 = 0.25f, .v0 = 0.5f, .u1 = 0.75f, .v1 = 1.0f}, kWhite);
    ASSERT_EQ(batch.Vertices().size(), 4u);
    struct Corner {
        glm::vec2 position;
        glm::vec2 uv;
    };
    // Corners run anticlockwise from the bottom left with y up: 10 + 30 = 40 and 20 + 40 = 60. v
    // runs the other way, so the bottom corners take v1.
    const Corner corners[] = {
        {{10, 20}, {0.25f, 1.0f}},  // bottom-left
        {{40, 20}, {0.75f, 1.0f}},  // bottom-right
        {{40, 60}, {0.75f, 0.5f}},  // top-right
        {{10, 60}, {0.25f, 0.5f}},  // top-left
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(batch.Vertices()[i].position, corners[i].position) << "corner " << i;
        EXPECT_EQ(batch.Vertices()[i].uv, corners[i].uv) << "corner " << i;
    }
}

TEST(SpriteBatch, RotatedQuadKeepsItsCornersAsGiven) {
    SpriteBatch batch;
    const std::array<glm::vec2, 4> diamond{glm::vec2{50, 0}, glm::vec2{100, 50}, glm::vec2{50, 100},
                                           glm::vec2{0, 50}};
    batch.Add(2, diamond, UvRect{}, kWhite);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(batch.Vertices()[i].position, diamond[i]);
    // UVs go by the corner's place in the array, not by its position: the first takes the
    // bottom-left (0, 1) and the third the top-right (1, 0).
    EXPECT_EQ(batch.Vertices()[0].uv, glm::vec2(0, 1));
    EXPECT_EQ(batch.Vertices()[2].uv, glm::vec2(1, 0));
}

TEST(SpriteBatch, ColourBecomesBytesAndInvisibleQuadsAreDropped) {
    SpriteBatch batch;
    batch.Add(1, kRect, {}, glm::vec4{1.0f, 0.5f, 0.0f, 0.25f});
    // Its texture differs from its neighbours', so if it were kept there would be three draws and
    // not one.
    batch.Add(2, kRect, {}, glm::vec4{2.0f, -1.0f, 0.2f, 0.0f});  // fully transparent: dropped
    batch.Add(1, kRect, {}, glm::vec4{2.0f, -1.0f, 0.2f, 1.0f});  // out of range: clamped
    ASSERT_EQ(batch.QuadCount(), 2u);
    ASSERT_EQ(batch.Draws().size(), 1u);  // the dropped quad does not split the run
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.25 gives 63.75 and so
    // 64. Below, 0.2 gives 51.
    const std::array<std::uint8_t, 4> first{255, 128, 0, 64};
    const std::array<std::uint8_t, 4> second{255, 0, 51, 255};
    EXPECT_EQ(batch.Vertices()[0].colour, first);
    // Vertex 4 is the first corner of the second quad kept, since the dropped one takes up no
    // vertices.
    EXPECT_EQ(batch.Vertices()[4].colour, second);
}

TEST(SpriteBatch, RefillingAfterClearReusesItsMemory) {
    SpriteBatch batch;
    auto fill = [&batch] {
        batch.Clear();
        // The texture changes with every quad, so 200 quads make 200 draws and both arrays grow to
        // their full size.
        for (std::uint32_t i = 0; i < 200; ++i) batch.Add(i % 3, kRect, {}, kWhite);
    };
    fill();
    // Taken after the first fill, when the arrays have stopped growing; an equal address after the
    // second fill shows that Clear kept the storage.
    const SpriteVertex* vertices = batch.Vertices().data();
    const SpriteDraw* draws = batch.Draws().data();
    fill();
    EXPECT_EQ(batch.Vertices().data(), vertices);
    EXPECT_EQ(batch.Draws().data(), draws);
    EXPECT_EQ(batch.Draws().size(), 200u);
}

}  // namespace
}  // namespace ts
