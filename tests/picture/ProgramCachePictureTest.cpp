// The renderer's shader programs kept in a cache folder between runs, on Mesa's software rasteriser:
// a later renderer links them from the files, and every file that is not what was written (cut short,
// changed, too large, not a file at all) is no program: the renderer compiles as if there were none,
// draws the same, and writes a good file in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/ext/matrix_transform.hpp>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/desktop/window/SdlWindow.h"
#include "platform/render/MeshGroupData.h"
#include "platform/render/Renderer.h"
#include "support/OffscreenGl.h"
#include "support/TestFiles.h"

namespace ts {
namespace {

using Bytes = std::vector<char>;

constexpr int kWidth = 120;
constexpr int kHeight = 200;

// A file that can't be opened gives an empty result, not an error, so comparing it with good bytes
// fails as it should.
Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// The names come back sorted because a directory is listed in no fixed order, and the tests pair
// files[i] with good[i]. With the error_code form a missing folder yields an empty list instead of
// an exception.
std::vector<std::filesystem::path> ProgramFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with("program-")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Each test opens a fresh offscreen context and a fresh cache folder, then creates one renderer
// after another on them. ProgramStats tells whether the programs were loaded, compiled or written,
// while CreateAndDraw shows that the picture is the same either way.
class ProgramCachePicture : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no test runs without a context. TearDown
        // is still called.
        if (!gl_.Open(kWidth, kHeight, test::OffscreenGl::With::WindowOnly))
            GTEST_SKIP() << "no GL ES 3.0 context on this machine: " << gl_.error;
        ASSERT_EQ(gl_.Size(), glm::ivec2(kWidth, kHeight));
    }
    void TearDown() override { gl_.Close(); }

    // A renderer with programs from `folder`, which draws a green piece in the middle and a red sprite
    // in the bottom-left corner over a blue background; the frame must show all three.
    std::unique_ptr<Renderer> CreateAndDraw(const std::filesystem::path& folder) {
        std::string error;
        auto renderer = Renderer::Create(&error, folder);
        EXPECT_TRUE(renderer) << error;
        // EXPECT doesn't stop the function, so the null renderer must be caught before it is used;
        // callers assert on the result.
        if (!renderer) return nullptr;
        MeshGroupData data;
        // A square 2 units wide around the origin, made of two triangles. From 10 units away at 40
        // degrees it is about 55 pixels across, enough to cover the centre but none of the other
        // sampled points.
        const MeshVertex corners[] = {
            {{-1, -1, 0}, {0, 1}}, {{1, -1, 0}, {1, 1}}, {{1, 1, 0}, {1, 0}}, {{-1, 1, 0}, {0, 0}}};
        const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        data.AddPiece(corners, indices);
        MeshGroup piece = MeshGroup::Create(data);
        piece.SetPieceMatrix(0, glm::mat4(1));
        const RenderCamera camera = RenderCamera::Perspective({.position = {0, 0, -10},
                                                               .fieldOfViewDegrees = 40.0f,
                                                               .nearPlane = 0.5f,
                                                               .farPlane = 50.0f,
                                                               .aspect = float(kWidth) / float(kHeight)},
                                                              {0.0f, 0.0f, 1.0f, 1.0f});
        renderer->BeginFrame({kWidth, kHeight}, camera);
        renderer->DrawMeshGroup(piece, {.texture = nullptr, .colour = {0.0f, 1.0f, 0.0f, 1.0f}});
        // Covers pixels 0 to 30 both ways, so the sample at (10, 10) is well inside it.
        renderer->DrawSprite(nullptr, UiRect{0, 0, 30, 30}, {}, {1.0f, 0.0f, 0.0f, 1.0f});
        renderer->EndFrame();
        // The frame is read back after EndFrame, when both draws are complete.
        const CapturedFrame frame = renderer->CaptureFrame();
        using Rgba = std::array<std::uint8_t, 4>;
        // The colours are pure and untextured, so the bytes must match exactly. A program loaded
        // wrongly from the cache would show here even if its statistics looked right.
        EXPECT_EQ(frame.PixelAt(kWidth / 2, kHeight / 2), (Rgba{0, 255, 0, 255})) << "the piece";
        EXPECT_EQ(frame.PixelAt(10, 10), (Rgba{255, 0, 0, 255})) << "the sprite";
        EXPECT_EQ(frame.PixelAt(kWidth - 5, kHeight - 5), (Rgba{0, 0, 255, 255})) << "the background";
        return renderer;
    }

    testing::ScratchFolder folder;
    test::OffscreenGl gl_;
};

TEST_F(ProgramCachePicture, ALaterRendererLinksTheProgramsFromTheFiles) {
    const auto first = CreateAndDraw(folder.Path());
    ASSERT_TRUE(first);
    // Everything compiled and nothing written means that the driver offers no binaries to keep,
    // which is no failure of the cache.
    if (first->ProgramStats().compiled == first->ProgramCount() && first->ProgramStats().written == 0)
        GTEST_SKIP() << "this driver hands out no program binaries";
    EXPECT_EQ(first->ProgramStats().compiled, first->ProgramCount());
    EXPECT_EQ(first->ProgramStats().written, first->ProgramCount());
    EXPECT_EQ(ProgramFiles(folder.Path()).size(), std::size_t(first->ProgramCount()));

    // The first renderer is still alive here, so the counts are compared per renderer: this one
    // must load all its programs and compile none.
    const auto later = CreateAndDraw(folder.Path());
    ASSERT_TRUE(later);
    EXPECT_EQ(later->ProgramStats().loaded, later->ProgramCount());
    EXPECT_EQ(later->ProgramStats().compiled, 0);

    const auto without = CreateAndDraw({});
    ASSERT_TRUE(without);
    EXPECT_EQ(without->ProgramStats().compiled, without->ProgramCount()) << "no folder: nothing is kept";
    EXPECT_EQ(without->ProgramStats().written, 0);
}

TEST_F(ProgramCachePicture, FilesThatAreNotWhatWasWrittenAreCompiledOverAndRewritten) {
    const auto first = CreateAndDraw(folder.Path());
    ASSERT_TRUE(first);
    const auto files = ProgramFiles(folder.Path());
    // Fewer files than programs leaves nothing to spoil, and the loops below rely on having the
    // complete set.
    if (files.size() != std::size_t(first->ProgramCount())) GTEST_SKIP() << "this driver hands out no program binaries";
    std::vector<Bytes> good;
    for (const auto& file : files) good.push_back(ReadBytes(file));

    struct Case {
        const char* what;
        // The bytes are passed by value, so a case may change them freely while `good` keeps the
        // originals for the later cases.
        std::function<void(const std::filesystem::path&, Bytes)> spoil;  // the file and its good bytes
    };
    const Case cases[] = {
        {"empty", [](const auto& file, Bytes) { WriteBytes(file, {}); }},
        {"garbage", [](const auto& file, Bytes) { WriteBytes(file, Bytes(5000, 'x')); }},
        {"cut short",
         [](const auto& file, Bytes b) {
             // The header may still be whole, but the binary it announces is no longer all there.
             b.resize(b.size() / 2);
             WriteBytes(file, b);
         }},
        {"one byte of the binary changed",
         [](const auto& file, Bytes b) {
             // XOR with a nonzero value changes the byte whatever it was, where assigning a
             // constant could happen to match it. The length stays right, so only a check on the
             // content can notice.
             b.back() ^= 0x5a;
             WriteBytes(file, b);
         }},
        {"its length changed",
         [](const auto& file, Bytes b) {
             // Flipping the lowest bit makes the recorded length one more or one less than the
             // real one.
             b[12] ^= 0x01;
             WriteBytes(file, b);
         }},
        {"another magic",
         [](const auto& file, Bytes b) {
             b[0] = 'X';
             WriteBytes(file, b);
         }},
        {"a byte too many",
         [](const auto& file, Bytes b) {
             // All that was written is still there, so just comparing the length with the end of
             // the file reveals the extra byte.
             b.push_back(0);
             WriteBytes(file, b);
         }},
        {"far too large",
         [](const auto& file, Bytes b) {
             WriteBytes(file, b);
             // Stretches the file to 3 MiB. The good bytes stay at its start, so the size alone
             // has to rule it out.
             std::filesystem::resize_file(file, std::uintmax_t{3} << 20);
         }},
        {"a folder",
         [](const auto& file, Bytes) {
             // The file has to go first, because a folder can't be created under a name already in
             // use.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every file is spoiled in every case, so no program at all may be loaded.
        for (std::size_t i = 0; i < files.size(); ++i) c.spoil(files[i], good[i]);
        const auto renderer = CreateAndDraw(folder.Path());
        ASSERT_TRUE(renderer);
        // Nothing loaded and everything compiled: a bad file counts as no file, and CreateAndDraw
        // has already checked that the picture came out right.
        EXPECT_EQ(renderer->ProgramStats().loaded, 0);
        EXPECT_EQ(renderer->ProgramStats().compiled, renderer->ProgramCount());
        const bool folderInTheWay = std::string(c.what) == "a folder";
        // A folder occupies each file's name, so no write can succeed, yet the renderer must still
        // work.
        EXPECT_EQ(renderer->ProgramStats().written, folderInTheWay ? 0 : renderer->ProgramCount());
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (folderInTheWay) {
                EXPECT_TRUE(std::filesystem::is_directory(files[i])) << "a folder is never replaced";
                // Removes the empty folder and puts the good file back, leaving the cache as the
                // other cases leave it.
                std::filesystem::remove(files[i]);
                WriteBytes(files[i], good[i]);
            } else {
                // Byte for byte the same as the first run's file, so compiling the same program
                // again must give the same binary. It also leaves good files for the next case to
                // spoil.
                EXPECT_EQ(ReadBytes(files[i]), good[i]) << "a good file in its place";
            }
        }
    }
}

TEST_F(ProgramCachePicture, AFolderThatCannotBeWrittenCostsOnlyTheCompile) {
    // The parent exists but this folder doesn't. The renderer is expected neither to create it nor
    // to fail, only to compile everything and write nothing.
    const auto renderer = CreateAndDraw(folder.Path() / "no such folder");
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->ProgramStats().compiled, renderer->ProgramCount());
    EXPECT_EQ(renderer->ProgramStats().written, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no such folder"));
}

}  // namespace
}  // namespace ts
