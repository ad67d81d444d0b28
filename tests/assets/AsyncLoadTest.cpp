// Asynchronous sprite loads: decoded on a worker, finished on the main thread when polled, sharing
// the cache and the decode with the immediate loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/TestFiles.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Texture.h"

namespace ts {
namespace {

using testing::EncodePng;
using testing::WriteFile;

// Polls as a tile does, once a "frame"; gives up after five seconds.
bool PollUntilDone(SpriteRequest& request) {
    for (int frame = 0; frame < 5000; ++frame) {
        if (request.Done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct AsyncFixture : ::testing::Test {
    testing::ScratchFolder folder;
    Resources resources;

    AsyncFixture() {
        resources.SetRoot(folder.Path());
        std::vector<std::uint8_t> pixels(64 * 64 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
        for (const int n : {0, 1, 2})
            WriteFile(folder.Path() / ("Textures/" + std::to_string(n) + ".png"), EncodePng(64, 64, pixels));
    }
};

using AsyncLoad = AsyncFixture;

TEST_F(AsyncLoad, CompletesWithTheSameTextureAsTheImmediateLoadAfterOneDecode) {
    auto request = resources.LoadSpriteAsync("Textures/1");
    ASSERT_TRUE(PollUntilDone(*request));
    const auto sprite = request->Result();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 64);
    EXPECT_EQ(sprite->texture->name, "Textures/1");
    EXPECT_TRUE(sprite->texture->DrawableOnly());
    EXPECT_EQ(sprite->texture->MipLevels().size(), 6u);  // made on the worker: 32 × 32 down to 1 × 1
    EXPECT_EQ(resources.LoadDrawableTexture("Textures/1"), sprite->texture);
    EXPECT_EQ(resources.LoadSprite("Textures/1"), sprite);
    // A readable texture of a picture not yet uploaded copies its pixels rather than decoding.
    const auto readable = resources.LoadTexture("Textures/1");
    ASSERT_NE(readable, nullptr);
    EXPECT_NE(readable, sprite->texture);
    EXPECT_FALSE(readable->DrawableOnly());
    EXPECT_TRUE(std::ranges::equal(readable->Pixels(), sprite->texture->Pixels()));
    EXPECT_EQ(resources.Stats().pictureDecodes, 1);
    EXPECT_TRUE(request->Done());
    EXPECT_EQ(request->Result(), sprite);
}

// A start holds the tiles' decodes until its first frame is shown: none reaches a worker meanwhile, a
// plain load of the same picture still has it at once, and the release lets the others finish.
TEST_F(AsyncLoad, HeldLoadsWaitForTheReleaseAndAPlainLoadTakesOneOver) {
    resources.HoldAsyncLoads();
    auto waiting = resources.LoadSpriteAsync("Textures/0");
    auto wanted = resources.LoadSpriteAsync("Textures/1");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time enough for a worker
    EXPECT_FALSE(waiting->Done());
    EXPECT_FALSE(wanted->Done());
    const auto now = resources.LoadSprite("Textures/1");
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(PollUntilDone(*wanted));
    EXPECT_EQ(wanted->Result(), now);
    EXPECT_FALSE(waiting->Done());
    resources.ReleaseAsyncLoads();
    ASSERT_TRUE(PollUntilDone(*waiting));
    EXPECT_NE(waiting->Result(), nullptr);
    EXPECT_EQ(resources.Stats().pictureDecodes, 2) << "each picture decoded once";
}

TEST_F(AsyncLoad, APictureAlreadyLoadedIsDoneAtOnce) {
    const auto texture = resources.LoadTexture("Textures/0");
    auto request = resources.LoadSpriteAsync("Textures/0");
    EXPECT_TRUE(request->Done());
    ASSERT_NE(request->Result(), nullptr);
    // A drawable of the readable texture's pixels, made without decoding again.
    EXPECT_TRUE(std::ranges::equal(request->Result()->texture->Pixels(), texture->Pixels()));
    EXPECT_EQ(resources.Stats().pictureDecodes, 1);
}

TEST_F(AsyncLoad, RequestsAndImmediateLoadsInFlightShareOneDecode) {
    auto a = resources.LoadSpriteAsync("Textures/2");
    auto b = resources.LoadSpriteAsync("Textures/2");
    // Taken while the worker may or may not have started: it takes the decode over or waits for it.
    const auto texture = resources.LoadTexture("Textures/2");
    ASSERT_NE(texture, nullptr);
    a->Wait();
    b->Wait();
    ASSERT_TRUE(a->Done());
    ASSERT_TRUE(b->Done());
    ASSERT_NE(a->Result(), nullptr);
    EXPECT_EQ(a->Result(), b->Result());
    EXPECT_TRUE(std::ranges::equal(a->Result()->texture->Pixels(), texture->Pixels()));
    EXPECT_EQ(resources.LoadDrawableTexture("Textures/2"), a->Result()->texture);
    EXPECT_EQ(resources.Stats().pictureDecodes, 1);
}

TEST_F(AsyncLoad, ManyPicturesFinishInAnyOrderEachOnce) {
    std::vector<std::unique_ptr<SpriteRequest>> requests;
    for (int round = 0; round < 3; ++round)
        for (const int n : {0, 1, 2})
            requests.push_back(resources.LoadSpriteAsync("Textures/" + std::to_string(n)));
    for (auto& request : requests) {
        request->Wait();
        ASSERT_TRUE(request->Done());
        ASSERT_NE(request->Result(), nullptr);
    }
    for (std::size_t i = 3; i < requests.size(); ++i)
        EXPECT_EQ(requests[i]->Result(), requests[i % 3]->Result());
    EXPECT_EQ(resources.Stats().pictureDecodes, 3);
}

TEST_F(AsyncLoad, AMissingPictureFinishesWithoutASprite) {
    WriteFile(folder.Path() / "Textures/bad.png", std::string("garbage"));
    for (const char* path : {"Textures/missing", "Textures/bad"}) {
        auto request = resources.LoadSpriteAsync(path);
        request->Wait();
        EXPECT_TRUE(request->Done()) << path;
        EXPECT_EQ(request->Result(), nullptr) << path;
    }
    // The file appears later: the next request finds it.
    WriteFile(folder.Path() / "Textures/missing.png", EncodePng(1, 1, {9, 9, 9, 9}));
    auto again = resources.LoadSpriteAsync("Textures/missing");
    ASSERT_TRUE(PollUntilDone(*again));
    EXPECT_NE(again->Result(), nullptr);
}

TEST_F(AsyncLoad, ARequestOutlivingItsResourcesStillFinishes) {
    std::unique_ptr<SpriteRequest> request;
    {
        Resources local;
        local.SetRoot(folder.Path());
        request = local.LoadSpriteAsync("Textures/0");
    }  // the pool joins its workers; a decode not yet started is cancelled
    request->Wait();
    EXPECT_TRUE(request->Done());
    if (const auto sprite = request->Result()) {
        EXPECT_EQ(sprite->texture->Width(), 64);
    }
}

TEST_F(AsyncLoad, AbandonedRequestsLeaveNothingBehind) {
    for (int i = 0; i < 20; ++i) resources.LoadSpriteAsync("Textures/" + std::to_string(i % 3));
    // Whatever the workers did with them, a later immediate load still works and decodes at most
    // once more per picture.
    EXPECT_NE(resources.LoadTexture("Textures/0"), nullptr);
    EXPECT_LE(resources.Stats().pictureDecodes, 1);
}

// A scene being loaded starts its sprites' decodes early; the loads then take them over or wait.
TEST_F(AsyncLoad, APrefetchedSpriteLoadsAsThePlainLoadAfterOneDecode) {
    Resources plain;
    plain.SetRoot(folder.Path());
    const auto expected = plain.LoadSprite("Textures/1");
    ASSERT_NE(expected, nullptr);

    auto token = resources.PrefetchSprite("Textures/1");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(resources.PrefetchSprite("Textures/1"), token) << "a second prefetch joins the first";
    const auto sprite = resources.LoadSprite("Textures/1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->texture->DrawableOnly());
    EXPECT_EQ(sprite->texture->MipLevels().size(), expected->texture->MipLevels().size());
    EXPECT_TRUE(std::ranges::equal(sprite->texture->Pixels(), expected->texture->Pixels()));
    EXPECT_EQ(resources.Stats().pictureDecodes, 1);
    EXPECT_EQ(resources.PrefetchSprite("Textures/1"), nullptr) << "loaded already: nothing to start";
}

TEST_F(AsyncLoad, PrefetchesOfMissingOrForbiddenPathsLoadNothing) {
    auto missing = resources.PrefetchSprite("Textures/9");
    EXPECT_EQ(resources.LoadSprite("Textures/9"), nullptr);
    EXPECT_EQ(resources.PrefetchSprite("../Textures/1"), nullptr);
    EXPECT_EQ(resources.PrefetchSprite(""), nullptr);
    // A token dropped before anyone loads leaves nothing behind that a later load would trip on.
    auto dropped = resources.PrefetchSprite("Textures/2");
    dropped.reset();
    const auto sprite = resources.LoadSprite("Textures/2");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 64);
}

}  // namespace
}  // namespace ts
