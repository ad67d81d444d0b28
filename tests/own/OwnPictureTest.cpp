// Outside pictures (PNG, JPEG with its EXIF orientation, the caps) and their preparation for the maker.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "own/OwnPicture.h"
#include "platform/services/Jpeg.h"
#include "platform/services/OutsidePicture.h"

namespace ts {
namespace {

// A JPEG of w x h pixels whose left half is red and right half blue.
std::vector<std::uint8_t> HalvesJpeg(int w, int h) {
    // The buffer starts as zeros, so green is 0 everywhere and the loop sets just red and blue.
    // With w = 32, columns 0 to 15 are red and 16 to 31 blue.
    RgbxImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgbx[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    // JPEG is lossy, so the halves come back only nearly pure. Tests on them compare against a
    // threshold such as 200, not 255.
    return *EncodeJpeg(image, 95);
}

// The JPEG with an APP1 EXIF segment holding `orientation`, little- or big-endian, right after SOI.
std::vector<std::uint8_t> WithOrientation(std::vector<std::uint8_t> jpeg, int orientation, bool little = true) {
    // Writes one 16-bit value in the TIFF block's own byte order: 0x0112 becomes 12 01 when
    // little-endian and 01 12 when big-endian.
    auto u16 = [little](std::vector<std::uint8_t>& out, unsigned v) {
        if (little) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        } else {
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
        }
    };
    // The two letters tell a reader which byte order the rest of the block uses, so they must
    // agree with what u16 writes.
    std::vector<std::uint8_t> tiff = little ? std::vector<std::uint8_t>{'I', 'I'} : std::vector<std::uint8_t>{'M', 'M'};
    u16(tiff, 42);
    // A 32-bit value goes out as two 16-bit halves, so the halves swap with the byte order: 08 00
    // 00 00 or 00 00 00 08. The offset counts from the byte-order letters, and 8 is the end of
    // this header.
    u16(tiff, little ? 8 : 0);  // offset 8 as a 32-bit value
    u16(tiff, little ? 0 : 8);
    u16(tiff, 1);               // one entry
    u16(tiff, 0x0112);
    u16(tiff, 3);
    u16(tiff, 1);
    u16(tiff, 0);
    // A 16-bit value sits in the first two bytes of the entry's four-byte value field in both byte
    // orders, so the padding follows it either way.
    u16(tiff, static_cast<unsigned>(orientation));
    u16(tiff, 0);
    u16(tiff, 0);  // next IFD
    u16(tiff, 0);
    std::vector<std::uint8_t> app1 = {0xFF, 0xE1};
    // A JPEG segment's length counts its own two bytes but not the marker: 2 + 6 for the Exif mark
    // + 26 of TIFF = 34. It is big-endian whatever `little` says, hence the pushes by hand instead
    // of u16.
    const std::size_t length = 2 + 6 + tiff.size();
    app1.push_back(static_cast<std::uint8_t>(length >> 8));
    app1.push_back(static_cast<std::uint8_t>(length));
    for (char c : {'E', 'x', 'i', 'f', '\0', '\0'}) app1.push_back(static_cast<std::uint8_t>(c));
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The first two bytes are the SOI marker, which must stay in front.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// Gives the pixel's four bytes, R, G, B, A, with row 0 on top. Nothing checks the range, and the
// pointer lives no longer than the picture's buffer.
const std::uint8_t* Pixel(const DecodedPicture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

TEST(OutsidePicture, JpegOrientationIsReadFromEitherByteOrderAndIgnoredWhenBroken) {
    const auto plain = HalvesJpeg(32, 16);
    // Without an EXIF segment the answer is 1, the upright orientation, which is also the fallback
    // for the broken cases below.
    EXPECT_EQ(JpegOrientation(plain), 1);
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(JpegOrientation(WithOrientation(plain, o, true)), o) << o;
        EXPECT_EQ(JpegOrientation(WithOrientation(plain, o, false)), o) << o;
    }
    // EXIF orientations run from 1 to 8, so 9 is the first value past the range.
    EXPECT_EQ(JpegOrientation(WithOrientation(plain, 9)), 1);
    auto cut = WithOrientation(plain, 6);
    // Twenty bytes are SOI (2), marker (2), length (2), Exif mark (6) and TIFF header (8). The cut
    // falls just before the entry count, while the length still promises 34 bytes and 16 remain.
    cut.resize(20);  // the segment claims more than there is
    EXPECT_EQ(JpegOrientation(cut), 1);
}

TEST(OutsidePicture, AJpegTakenSidewaysStandsUpright) {
    // Orientation 6: the stored picture's left edge is the top of what was seen.
    const OutsidePicture decoded = DecodeOutsidePicture(WithOrientation(HalvesJpeg(32, 16), 6));
    ASSERT_TRUE(decoded.picture) << decoded.error;
    EXPECT_TRUE(decoded.opaque);
    // A quarter turn swaps the sides: 32 x 16 stored, 16 x 32 seen.
    EXPECT_EQ(decoded.picture->width, 16);
    EXPECT_EQ(decoded.picture->height, 32);
    // Rows 4 and 28 lie well inside their halves, away from the border at row 16 where JPEG mixes
    // the colours.
    EXPECT_GT(Pixel(*decoded.picture, 8, 4)[0], 200);   // red on top
    EXPECT_GT(Pixel(*decoded.picture, 8, 28)[2], 200);  // blue below
}

TEST(OutsidePicture, UprightMapsEveryOrientation) {
    // A 3 x 2 picture with a marked top-left pixel; where it goes for each orientation.
    DecodedPicture p{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 0)};
    // Red of pixel (0, 0) is the only byte that isn't zero, so finding 255 elsewhere shows where
    // that corner went.
    p.rgba[0] = 255;
    struct Case {
        int orientation, width, height, x, y;
    };
    // Orientations 1 to 4 keep 3 x 2 and 5 to 8 swap it to 2 x 3. For 6, a clockwise quarter turn,
    // the top-left pixel lands top-right at (1, 0); for 8, the opposite turn, bottom-left at (0,
    // 2).
    for (const Case c : {Case{1, 3, 2, 0, 0}, Case{2, 3, 2, 2, 0}, Case{3, 3, 2, 2, 1}, Case{4, 3, 2, 0, 1},
                         Case{5, 2, 3, 0, 0}, Case{6, 2, 3, 1, 0}, Case{7, 2, 3, 1, 2}, Case{8, 2, 3, 0, 2}}) {
        const DecodedPicture turned = Upright(p, c.orientation);
        // The size is asserted, not just expected, because Pixel computes its index from the width
        // and would read the wrong place in a picture of another shape.
        ASSERT_EQ(turned.width, c.width) << c.orientation;
        ASSERT_EQ(turned.height, c.height) << c.orientation;
        EXPECT_EQ(Pixel(turned, c.x, c.y)[0], 255) << c.orientation;
    }
}

TEST(OutsidePicture, RefusedFilesSayWhyInOneLine) {
    // One byte over the cap, the smallest size that has to be refused for its length.
    const std::vector<std::uint8_t> huge(kMaxOutsideFileBytes + 1, 0xFF);
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    // This and the PNG below begin with a genuine signature and then stop, so they get past a look
    // at the first bytes and must fail in decoding.
    const std::vector<std::uint8_t> brokenJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0};
    const std::vector<std::uint8_t> brokenPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    // Pointers keep the list from copying the huge buffer.
    for (const std::vector<std::uint8_t>* bytes : {&huge, &gif, &brokenJpeg, &brokenPng}) {
        const OutsidePicture decoded = DecodeOutsidePicture(*bytes);
        EXPECT_FALSE(decoded.picture);
        EXPECT_FALSE(decoded.error.empty());
        EXPECT_EQ(decoded.error.find('\n'), std::string::npos);
    }
    EXPECT_FALSE(DecodeOutsidePicture({}).picture);
}

TEST(OwnPicture, AnOpaquePhotoBecomesARoundedSquareOfItsMiddle) {
    // 300 x 200: the middle square is columns 50 to 249, red; the sides outside it are green.
    DecodedPicture photo{300, 200, std::vector<std::uint8_t>(300 * 200 * 4, 255)};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* p = &photo.rgba[(static_cast<std::size_t>(y) * 300 + x) * 4];
            // The height, 200, is the square's side. The 100 columns left over split into 50 on
            // each side.
            const bool middle = x >= 50 && x < 250;
            p[0] = middle ? 255 : 0;
            p[1] = middle ? 0 : 255;
            p[2] = 0;
        }
    const maker::Picture made = PrepareOwnPicture(photo, true);
    ASSERT_EQ(made.width, kOwnSide);
    ASSERT_EQ(made.height, kOwnSide);
    auto at = [&](int x, int y) { return &made.rgba[(static_cast<std::size_t>(y) * kOwnSide + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0);                        // corners cut away
    EXPECT_EQ(at(kOwnSide - 1, kOwnSide - 1)[3], 0);
    // Rounding may take the corners only; the outline still touches all four sides at their
    // middles.
    EXPECT_EQ(at(kOwnSide / 2, 0)[3], 255);           // edges' middles kept
    EXPECT_EQ(at(0, kOwnSide / 2)[3], 255);
    // Each source column spans about five columns of the result, so x = 2 still shows source
    // column 50. A crop starting too far left would bring in green here.
    EXPECT_EQ(at(2, kOwnSide / 2)[1], 0);             // no green from outside the middle square
    EXPECT_EQ(at(kOwnSide / 2, kOwnSide / 2)[0], 255);
}

TEST(OwnPicture, TransparencyKeepsItsOutlineFittedAndCentredInTheSquare) {
    // 100 x 50, opaque only in a 40 x 20 block: the block fills the square's width within the margin.
    DecodedPicture drawing{100, 50, std::vector<std::uint8_t>(100 * 50 * 4, 0)};
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 60; ++x) {
            std::uint8_t* p = &drawing.rgba[(static_cast<std::size_t>(y) * 100 + x) * 4];
            p[2] = 255;
            p[3] = 255;
        }
    const maker::Picture made = PrepareOwnPicture(drawing, false);
    ASSERT_EQ(made.width, kOwnSide);
    // The 40 x 20 block grows 24 times, its width being the side that reaches the margin first.
    const int box = kOwnSide - 2 * kOwnMargin;  // 960 x 480, rows 272 to 751
    // The samples stand a pixel or two to either side of the expected edge, leaving room for the
    // softened border that scaling produces.
    EXPECT_EQ(made.Alpha(kOwnMargin + 1, kOwnSide / 2), 255);
    EXPECT_EQ(made.Alpha(kOwnSide - kOwnMargin - 2, kOwnSide / 2), 255);
    EXPECT_EQ(made.Alpha(kOwnMargin - 2, kOwnSide / 2), 0);
    // The block's top row is (1024 - 480) / 2 = 272: row 274 must be opaque and row 270 clear.
    EXPECT_EQ(made.Alpha(kOwnSide / 2, (kOwnSide - box / 2) / 2 + 2), 255);
    EXPECT_EQ(made.Alpha(kOwnSide / 2, (kOwnSide - box / 2) / 2 - 2), 0);
    EXPECT_EQ(made.Alpha(0, 0), 0);
}

TEST(OwnPicture, APictureWithNothingOpaqueStaysEmpty) {
    DecodedPicture clear{20, 20, std::vector<std::uint8_t>(20 * 20 * 4, 0)};
    const maker::Picture made = PrepareOwnPicture(clear, false);
    // Alpha is every fourth byte, starting at 3. ASSERT stops at the first bad one instead of
    // reporting each pixel.
    for (std::size_t i = 3; i < made.rgba.size(); i += 4) ASSERT_EQ(made.rgba[i], 0);
}

TEST(OwnPicture, ScalingKeepsAFlatColourAndAveragesDown) {
    DecodedPicture flat{40, 30, std::vector<std::uint8_t>(40 * 30 * 4)};
    for (std::size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 10;
        flat.rgba[i + 1] = 200;
        flat.rgba[i + 2] = 77;
        flat.rgba[i + 3] = 255;
    }
    // Smaller, unchanged and larger, with odd sizes so that source and target pixels don't line
    // up.
    for (const auto& [w, h] : {std::pair{13, 7}, std::pair{40, 30}, std::pair{97, 61}}) {
        const DecodedPicture scaled = ScalePicture(flat, w, h);
        for (std::size_t i = 0; i < scaled.rgba.size(); i += 4) {
            // Exact equality holds only if the weights of each averaged pixel add up to one; a sum
            // slightly short would darken the colour.
            ASSERT_EQ(scaled.rgba[i], 10) << w;
            ASSERT_EQ(scaled.rgba[i + 1], 200) << w;
            ASSERT_EQ(scaled.rgba[i + 2], 77) << w;
            ASSERT_EQ(scaled.rgba[i + 3], 255) << w;
        }
    }
}

}  // namespace
}  // namespace ts
