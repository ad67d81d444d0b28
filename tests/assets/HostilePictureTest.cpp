// Picture files are decoded by what they hold, not by what they are called: only a PNG is a picture,
// and anything else under a ".png" name, however it is put together, gives no picture and no crash.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Texture.h"

namespace ts {
namespace {

using testing::EncodePng;
using testing::WriteFile;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A real 8 × 8 JPEG from the test's own encoder.
std::vector<std::uint8_t> SmallJpeg() {
    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> rgb(8 * 8 * 3, 128);
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, 8, 8, 3, rgb.data(), 90);
    return out;
}

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<HostileCase> HostileFiles() {
    std::vector<std::uint8_t> wide = EncodePng(kMaxPictureSide + 1, 1, std::vector<std::uint8_t>(
                                                                            (kMaxPictureSide + 1) * 4, 255));
    std::vector<std::uint8_t> truncatedPng = EncodePng(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 77));
    truncatedPng.resize(truncatedPng.size() / 2);
    // A real PNG with an empty image-data chunk before its first one (found by the fuzzer: the decoder
    // copied zero bytes into no buffer at all).
    std::vector<std::uint8_t> emptyFirstData = EncodePng(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 77));
    const std::string idat = "IDAT";
    const auto first = std::search(emptyFirstData.begin(), emptyFirstData.end(), idat.begin(), idat.end()) - 4;
    const std::vector<std::uint8_t> emptyChunk = Bytes(std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12));
    emptyFirstData.insert(first, emptyChunk.begin(), emptyChunk.end());
    return {
        // 21 bytes: a 16-bit grey PNM whose header promises far more samples than follow.
        {"pgm16", Bytes(std::string("P5\n64 64\n65535\n") + std::string(6, '\x7f'))},
        // A Radiance picture whose run-length data stops part-way.
        {"hdr", Bytes(std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16 +X 16\n\x02\x02\x00\x10\x85", 52))},
        {"jpeg", SmallJpeg()},
        {"bmp", Bytes(std::string("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 30))},
        {"gif", Bytes("GIF89a\x01\0\x01\0\x80\0\0")},
        {"wide", std::move(wide)},          // a real PNG one pixel wider than allowed
        {"truncated", std::move(truncatedPng)},  // a real PNG cut in half
        {"signature", Bytes("\x89PNG\r\n\x1a\n")},  // the signature and nothing after it
        {"empty first image data", std::move(emptyFirstData)},
    };
}

TEST(HostilePicture, AnythingButAPngGivesNoPictureWhateverItIsCalled) {
    testing::ScratchFolder folder;
    Resources resources;
    resources.SetRoot(folder.Path());
    for (const HostileCase& c : HostileFiles()) {
        EXPECT_EQ(DecodePicture(c.bytes), std::nullopt) << c.name;
        // Named as the puzzle pictures are, through every kind of load.
        WriteFile(folder.Path() / "Textures/0.png", c.bytes);
        EXPECT_EQ(resources.LoadTexture("Textures/0"), nullptr) << c.name;
        EXPECT_EQ(resources.LoadDrawableTexture("Textures/0"), nullptr) << c.name;
        EXPECT_EQ(resources.LoadSprite("Textures/0", 64), nullptr) << c.name;
        auto request = resources.LoadSpriteAsync("Textures/0", 32);
        request->Wait();
        EXPECT_TRUE(request->Done()) << c.name;
        EXPECT_EQ(request->Result(), nullptr) << c.name;
    }
}

// A real PNG whose chunk `type` (inserted before the first image data, or replacing it) claims
// `length` bytes while only a few follow.
std::vector<std::uint8_t> ChunkPastTheEnd(const char* type, std::uint32_t length) {
    std::vector<std::uint8_t> png = EncodePng(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 77));
    const std::string idat = "IDAT";
    const auto first = std::search(png.begin(), png.end(), idat.begin(), idat.end()) - 4;
    const std::uint8_t frame[8] = {std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
                                   std::uint8_t(length),       std::uint8_t(type[0]),      std::uint8_t(type[1]),
                                   std::uint8_t(type[2]),      std::uint8_t(type[3])};
    png.erase(first, png.end());
    png.insert(png.end(), frame, frame + 8);
    png.insert(png.end(), 40, 0x55);
    return png;
}

// Picture files of about a hundred bytes whose image data claimed up to 4 GiB made the decoder ask
// for as much before it read a byte of it; the chunk list is now checked against the file's size
// first, and no request of the decoder goes beyond its cap.
TEST(HostilePicture, AChunkPastTheEndOfTheFileIsRefusedBeforeAnyAllocation) {
    const HostileCase cases[] = {
        {"image data of 2 GiB", ChunkPastTheEnd("IDAT", 0x7FFFFFF0u)},
        {"image data of 4 GiB", ChunkPastTheEnd("IDAT", 0xFFFFFFFFu)},
        {"image data of 1 MiB", ChunkPastTheEnd("IDAT", 1u << 20)},
        {"a text chunk of 2 GiB", ChunkPastTheEnd("tEXt", 0x7FFFFFF0u)},
    };
    for (const HostileCase& c : cases) {
        const std::size_t before = std::max<std::size_t>(LargestDecoderRequest(), 1u << 20);
        EXPECT_EQ(DecodePicture(c.bytes), std::nullopt) << c.name;
        EXPECT_LE(LargestDecoderRequest(), before) << c.name << ": " << c.bytes.size() << " bytes";
    }
    EXPECT_LE(LargestDecoderRequest(), kMaxDecoderRequestBytes * 2);
}

TEST(HostilePicture, APngIsRecognisedByItsSignatureAndDecodesAtTheLimit) {
    const auto png = EncodePng(kMaxPictureSide, 1, std::vector<std::uint8_t>(kMaxPictureSide * 4, 9));
    EXPECT_TRUE(HasPngSignature(png));
    const auto picture = DecodePicture(png);
    ASSERT_NE(picture, std::nullopt);
    EXPECT_EQ(picture->width, kMaxPictureSide);
    EXPECT_FALSE(HasPngSignature(SmallJpeg()));
    EXPECT_FALSE(HasPngSignature(Bytes("\x89PNG")));
}

}  // namespace
}  // namespace ts
