// Outside pictures on the desktop: JPEG by TurboJPEG, PNG by the assets' decoder.
#include "platform/services/OutsidePicture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/services/OutsideFileCheck.h"

namespace ts {

namespace {

struct TjFree {
    void operator()(void* handle) const { tjDestroy(static_cast<tjhandle>(handle)); }
};

OutsidePicture Refused(std::string why) {
    OutsidePicture out;
    out.error = std::move(why);
    return out;
}

// Reads the header first, so that the size limits are applied before any pixel memory is
// allocated, then decodes at a reduced scale and turns the result upright.
OutsidePicture DecodeJpeg(std::span<const std::uint8_t> bytes, int wantedSide) {
    std::unique_ptr<void, TjFree> handle(tjInitDecompress());
    if (!handle) return Refused("the JPEG decoder could not start");
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(static_cast<tjhandle>(handle.get()), bytes.data(),
                            static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colourspace) != 0)
        return Refused(kJpegUnreadable);
    if (width <= 0 || height <= 0) return Refused("a JPEG picture without pixels");
    if (width > kMaxOutsideSide || height > kMaxOutsideSide) return Refused(OutsideSideRefusal());

    // The smallest of the decoder's own scales that keeps the shorter side at wantedSide or more.
    int numerator = 1, denominator = 1;
    int factors = 0;
    const tjscalingfactor* scales = tjGetScalingFactors(&factors);
    const int shorter = std::min(width, height);
    for (int i = 0; scales && i < factors; ++i) {
        const tjscalingfactor f = scales[i];
        if (f.num > f.denom) continue;  // never enlarge
        const int side = TJSCALED(shorter, f);
        // Taking the lesser of wantedSide and shorter lets a picture that is already small pass at
        // full size. With a shorter side of 1000 and wantedSide 300, 3/8 gives 375 and passes
        // while 1/4 gives 250 and does not. The cross-multiplication compares the fractions
        // without rounding, and 1/1 stays when nothing smaller fits.
        if (side >= std::min(wantedSide, shorter) &&
            static_cast<long long>(f.num) * denominator < static_cast<long long>(numerator) * f.denom) {
            numerator = f.num;
            denominator = f.denom;
        }
    }
    const tjscalingfactor chosen{numerator, denominator};
    const int w = TJSCALED(width, chosen);
    const int h = TJSCALED(height, chosen);
    // Checked after scaling, because only the shorter side steered the choice: a long, narrow
    // picture can still exceed the limit on its other side.
    if (w > kMaxPictureSide || h > kMaxPictureSide)
        return Refused("the picture is larger than the game can take");
    DecodedPicture picture{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    // The pitch of 0 means tightly packed rows, which matches the w * h * 4 buffer.
    if (tjDecompress2(static_cast<tjhandle>(handle.get()), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      picture.rgba.data(), w, 0, h, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0)
        return Refused("the JPEG picture does not decode");
    OutsidePicture out;
    // TurboJPEG leaves the Exif orientation unapplied, so it is read from the file's bytes and
    // applied to the scaled pixels.
    out.picture = Upright(std::move(picture), JpegOrientation(bytes));
    out.opaque = true;
    return out;
}

// The width and height in a JPEG's header, as TurboJPEG reads it.
std::optional<ClaimedSize> JpegHeaderSize(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<void, TjFree> handle(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!handle || tjDecompressHeader3(static_cast<tjhandle>(handle.get()), bytes.data(),
                                       static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                                       &colourspace) != 0)
        return std::nullopt;
    return ClaimedSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace

// Walks the JPEG's segments to the Exif orientation, a value from 1 to 8. Anything absent,
// malformed or out of range gives 1, which Upright treats as nothing to do, so damaged metadata
// never makes a picture fail.
int JpegOrientation(std::span<const std::uint8_t> bytes) {
    if (!HasJpegSignature(bytes)) return 1;
    std::size_t at = 2;
    // Markers until the first scan; APP1 carrying "Exif\0\0" holds a TIFF header and IFD0.
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return 1;
        const std::uint8_t marker = bytes[at + 1];
        // These markers stand alone, with no length field after them, so only their two bytes are
        // skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;
        const std::size_t length = ReadUnsigned(bytes, at + 2, 2, false);
        // The length counts its own two bytes but not the marker. A length of 34 means 32 bytes of
        // content from at + 4, with the next marker at at + 36. The loop condition keeps the
        // subtraction from wrapping.
        if (length < 2 || length > bytes.size() - at - 2) return 1;
        const std::span<const std::uint8_t> segment = bytes.subspan(at + 4, length - 2);
        static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        // Fourteen bytes are the six of the Exif mark and the eight of the TIFF header, so the
        // fixed reads below stay inside the segment.
        if (marker == 0xE1 && segment.size() >= 14 && std::equal(kExif, kExif + 6, segment.begin())) {
            const std::span<const std::uint8_t> tiff = segment.subspan(6);
            bool little = false;
            if (tiff[0] == 'I' && tiff[1] == 'I')
                little = true;
            else if (!(tiff[0] == 'M' && tiff[1] == 'M'))
                return 1;
            if (ReadUnsigned(tiff, 2, 2, little) != 42) return 1;
            const std::size_t ifd = ReadUnsigned(tiff, 4, 4, little);
            // Subtracting only after the comparison avoids an overflow that ifd + 2 could meet;
            // the two bytes hold the entry count.
            if (ifd > tiff.size() || tiff.size() - ifd < 2) return 1;
            const std::size_t entries = ReadUnsigned(tiff, ifd, 2, little);
            for (std::size_t e = 0; e < entries; ++e) {
                // Entries are 12 bytes each after the two-byte count: with ifd at 8, entry 2
                // starts at 8 + 2 + 24 = 34.
                const std::size_t entry = ifd + 2 + e * 12;
                if (entry > tiff.size() || tiff.size() - entry < 12) return 1;
                if (ReadUnsigned(tiff, entry, 2, little) != 0x0112) continue;
                if (ReadUnsigned(tiff, entry + 2, 2, little) != 3) return 1;  // SHORT
                // A SHORT fills the first two bytes of the four-byte value field in either byte
                // order.
                const std::uint32_t value = ReadUnsigned(tiff, entry + 8, 2, little);
                return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            }
            return 1;
        }
        at += 2 + length;
    }
    return 1;
}

// Orientations 1 and out of range hand the picture back unchanged; the others copy every pixel
// into a new buffer, whose sides are exchanged for 5 to 8.
DecodedPicture Upright(DecodedPicture picture, int orientation) {
    if (orientation <= 1 || orientation > 8) return picture;
    const int w = picture.width, h = picture.height;
    const bool swap = orientation >= 5;  // 5 to 8 turn by a quarter
    DecodedPicture out{swap ? h : w, swap ? w : h, std::vector<std::uint8_t>(picture.rgba.size())};
    const auto* src = reinterpret_cast<const std::uint32_t*>(picture.rgba.data());
    auto* dst = reinterpret_cast<std::uint32_t*>(out.rgba.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            // Maps a source pixel to its place in the result. For orientation 6 and a picture 3
            // wide and 2 high, the result is 2 wide and 3 high: (0,0) goes to (1,0), the top
            // right, and (0,1) goes to (0,0).
            switch (orientation) {
                case 2: dx = w - 1 - x; break;                     // mirrored
                case 3: dx = w - 1 - x; dy = h - 1 - y; break;     // upside down
                case 4: dy = h - 1 - y; break;                     // mirrored upside down
                case 5: dx = y; dy = x; break;                     // transposed
                case 6: dx = h - 1 - y; dy = x; break;             // turn clockwise to stand
                case 7: dx = h - 1 - y; dy = w - 1 - x; break;     // transversed
                case 8: dx = y; dy = w - 1 - x; break;             // turn counter-clockwise to stand
                default: break;
            }
            dst[static_cast<std::size_t>(dy) * out.width + dx] = src[static_cast<std::size_t>(y) * w + x];
        }
    return out;
}

// Passes the TurboJPEG header reader to the shared check, which thus gets a JPEG's size without
// its pixels being decoded.
std::string OutsidePictureRefusal(std::span<const std::uint8_t> bytes) {
    return OutsideFileRefusal(bytes, &JpegHeaderSize);
}

// The size refusal comes before any decoding, and the signature, not a file name, picks the
// decoder. wantedSide affects JPEG only.
OutsidePicture DecodeOutsidePicture(std::span<const std::uint8_t> bytes, int wantedSide) {
    if (std::string why = OutsideFileSizeRefusal(bytes); !why.empty()) return Refused(std::move(why));
    if (HasJpegSignature(bytes)) return DecodeJpeg(bytes, wantedSide);
    if (!HasPngSignature(bytes)) return Refused(kNeitherPngNorJpeg);
    auto picture = DecodePicture(bytes);
    if (!picture)
        return Refused("the PNG picture does not decode or is larger than " + std::to_string(kMaxPictureSide) +
                       " pixels a side");
    OutsidePicture out;
    // Has to be worked out before the picture is moved from below.
    out.opaque = AllOpaque(*picture);
    out.picture = std::move(picture);
    return out;
}

}  // namespace ts
