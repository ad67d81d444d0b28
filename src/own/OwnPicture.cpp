/*
 * Brings pictures of any size to the fixed square that the puzzle maker cuts. PrepareOwnPicture
 * crops, either to the middle square or to the opaque part, and leaves the resizing to
 * ScalePicture. That one works in two passes, first across every source row and then down the
 * columns, each driven by a table of weights from Taps. Rounding is to fixed integer steps
 * throughout, as the cut depends on the exact pixels.
 */
#include "own/OwnPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ts {

namespace {

// Weights of source samples for every target sample along one axis, in 1/65536 units summing to
// 65536: a box of the scale's width when shrinking, two neighbours when growing.
struct Tap {
    // Index of the first source sample; weights[k] belongs to sample first + k.
    int first = 0;
    std::vector<std::uint32_t> weights;
};

// Shrinking weighs each source sample by how much of it the target covers. From 5 to 2 the scale
// is 2.5, so target 0 covers samples 0 and 1 whole and half of sample 2: shares 0.4, 0.4 and 0.2,
// stored as 26214, 26214 and 13108.
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        Tap& tap = taps[static_cast<std::size_t>(i)];
        std::vector<double> w;
        if (scale > 1) {
            const double lo = i * scale, hi = (i + 1) * scale;
            tap.first = static_cast<int>(std::floor(lo));
            // The test against `from` keeps the last box inside the source should i * scale round
            // to slightly more than its end.
            for (int s = tap.first; s < from && s < hi; ++s)
                w.push_back(std::min<double>(s + 1, hi) - std::max<double>(s, lo));
        } else {
            // Growing maps the target's centre back to the source. From 2 to 4, target 1 lands at
            // 1.5 * 0.5 - 0.5 = 0.25, giving weights 0.75 and 0.25; target 0 would land at -0.25
            // and is clamped to the edge.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
            // Holds the first neighbour at from - 2 at most, so that a second one exists beside
            // it. A source of one sample has no second, and gets a single weight of 1.
            tap.first = std::min(static_cast<int>(std::floor(centre)), std::max(0, from - 2));
            const double f = centre - tap.first;
            w.push_back(1 - f);
            if (tap.first + 1 < from) w.push_back(f);
        }
        double sum = 0;
        for (double x : w) sum += x;
        std::uint32_t given = 0;
        for (std::size_t k = 0; k < w.size(); ++k) {
            auto q = static_cast<std::uint32_t>(std::lround(w[k] / sum * 65536.0));
            // The last weight takes what the others left over, so the sum is exactly 65536 in
            // spite of rounding and a flat colour keeps its value. The min keeps the unsigned
            // subtraction from wrapping round.
            if (k + 1 == w.size()) q = 65536 - std::min<std::uint32_t>(given, 65536);
            given += q;
            tap.weights.push_back(q);
        }
    }
    return taps;
}

}  // namespace

// Colours are weighed by their alpha before they are mixed and divided by it at the end. Without
// that, the hidden colour of transparent pixels would bleed into the edges of the outline.
DecodedPicture ScalePicture(const DecodedPicture& picture, int width, int height) {
    const int sw = picture.width, sh = picture.height;
    DecodedPicture out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // An empty source gives a fully transparent picture of the size asked for.
    if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return out;
    const std::vector<Tap> across = Taps(sw, width);
    const std::vector<Tap> down = Taps(sh, height);
    // Premultiplied, 16 bits a channel after the horizontal pass.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* src = picture.rgba.data() + static_cast<std::size_t>(y) * sw * 4;
        std::uint32_t* dst = rows.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint8_t* p = src + static_cast<std::size_t>(tap.first + static_cast<int>(k)) * 4;
                const std::uint64_t w = tap.weights[k];
                const std::uint64_t alpha = p[3];
                // Colour times alpha and alpha times 255 share the range 0 to 65025, which fits 16
                // bits. An opaque pixel with red 200 adds 51000 to red and 65025 to alpha, each
                // times its weight.
                r += w * p[0] * alpha;
                g += w * p[1] * alpha;
                b += w * p[2] * alpha;
                a += w * alpha * 255;
            }
            // Units of 1/255 of a channel times 255: keep 16 bits by dropping the weight's scale.
            dst[x * 4 + 0] = static_cast<std::uint32_t>((r + 32768) >> 16);
            dst[x * 4 + 1] = static_cast<std::uint32_t>((g + 32768) >> 16);
            dst[x * 4 + 2] = static_cast<std::uint32_t>((b + 32768) >> 16);
            dst[x * 4 + 3] = static_cast<std::uint32_t>((a + 32768) >> 16);
        }
    }
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            std::uint64_t c[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint32_t* p =
                    rows.data() + (static_cast<std::size_t>(tap.first + static_cast<int>(k)) * width + x) * 4;
                for (int ch = 0; ch < 4; ++ch) c[ch] += static_cast<std::uint64_t>(tap.weights[k]) * p[ch];
            }
            for (auto& v : c) v = (v + 32768) >> 16;  // premultiplied colour times 255
            // Brings alpha back to 0 to 255, rounded: 65025 gives 255.
            const std::uint64_t alpha = (c[3] + 127) / 255;
            dst[x * 4 + 3] = static_cast<std::uint8_t>(std::min<std::uint64_t>(alpha, 255));
            // Divides the alpha out again, rounded to the nearest. Red 200 at alpha 128 arrives as
            // 25600 with c[3] at 32640, and 25600 * 255 / 32640 is 200 again. With no alpha there
            // is nothing to divide by, so the colour is set to 0.
            for (int ch = 0; ch < 3; ++ch)
                dst[x * 4 + ch] =
                    c[3] == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint64_t>((c[ch] * 255 + c[3] / 2) / c[3], 255));
        }
    }
    return out;
}

// The result is a kOwnSide square on either path. It stays fully transparent when the source has
// no size or no pixel above the maker's threshold. The `opaque` flag is taken at its word: the
// pixels' own alpha is not looked at to choose the path.
maker::Picture PrepareOwnPicture(const DecodedPicture& picture, bool opaque) {
    maker::Picture out;
    out.width = kOwnSide;
    out.height = kOwnSide;
    out.rgba.assign(static_cast<std::size_t>(kOwnSide) * kOwnSide * 4, 0);
    if (picture.width <= 0 || picture.height <= 0) return out;
    if (opaque) {
        // The shorter side sets the crop: 4000 x 3000 gives a square of 3000 that starts at left
        // 500, top 0.
        const int side = std::min(picture.width, picture.height);
        DecodedPicture square{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
        const int left = (picture.width - side) / 2, top = (picture.height - side) / 2;
        for (int y = 0; y < side; ++y)
            std::copy_n(picture.rgba.data() + ((static_cast<std::size_t>(top + y) * picture.width) + left) * 4,
                        static_cast<std::size_t>(side) * 4, square.rgba.data() + static_cast<std::size_t>(y) * side * 4);
        DecodedPicture scaled = side == kOwnSide ? std::move(square) : ScalePicture(square, kOwnSide, kOwnSide);
        // Rounded corners, their edge smoothed over about one pixel: alpha from the distance to the
        // corner circle, in 1/16 pixel steps so that every machine gives the same bytes.
        const int radius16 = static_cast<int>(kOwnCornerRadius * kOwnSide * 16);
        for (int y = 0; y < kOwnSide; ++y)
            for (int x = 0; x < kOwnSide; ++x) {
                // Pixel centres in 1/16 units: pixel 0 has its centre at 8. Clamping it gives the
                // nearest point of the rectangle that joins the four corner centres, so the
                // distance is 0 inside that rectangle. Along a straight edge the outermost centre
                // lies exactly radius16 - 8 away and keeps its alpha.
                const int px = x * 16 + 8, py = y * 16 + 8;
                const int cx = std::clamp(px, radius16, kOwnSide * 16 - radius16);
                const int cy = std::clamp(py, radius16, kOwnSide * 16 - radius16);
                const long long dx = px - cx, dy = py - cy;
                const long long d2 = dx * dx + dy * dy;
                std::uint8_t& alpha = scaled.rgba[(static_cast<std::size_t>(y) * kOwnSide + x) * 4 + 3];
                if (d2 == 0) continue;
                // The smoothed ring reaches half a pixel, 8 units, to each side of the circle.
                // Comparing squares settles the pixels outside the ring without a square root.
                const long long inner = static_cast<long long>(radius16 - 8) * (radius16 - 8);
                const long long outer = static_cast<long long>(radius16 + 8) * (radius16 + 8);
                if (d2 <= inner) continue;
                if (d2 >= outer) {
                    alpha = 0;
                    continue;
                }
                const double d = std::sqrt(static_cast<double>(d2));  // exact for these integers
                // Alpha falls in a straight line across the ring: a centre exactly on the circle
                // gives 8 / 16 * 255 = 127.5, rounded to 128.
                alpha = static_cast<std::uint8_t>(std::clamp(std::lround((radius16 + 8 - d) / 16.0 * 255.0), 0L, 255L));
            }
        out.rgba = std::move(scaled.rgba);
        return out;
    }
    // The opaque part's bounds, fitted into the square within its margin.
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    // The bounds start inside out, so the first pixel above the threshold sets all four, and right
    // stays -1 when there is none.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] > maker::kOpaqueAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return out;  // nothing opaque: nothing to cut
    const int cw = right - left + 1, ch = bottom - top + 1;
    DecodedPicture cropped{cw, ch, std::vector<std::uint8_t>(static_cast<std::size_t>(cw) * ch * 4)};
    for (int y = 0; y < ch; ++y)
        std::copy_n(picture.rgba.data() + ((static_cast<std::size_t>(top + y) * picture.width) + left) * 4,
                    static_cast<std::size_t>(cw) * 4, cropped.rgba.data() + static_cast<std::size_t>(y) * cw * 4);
    const int box = kOwnSide - 2 * kOwnMargin;
    const int longer = std::max(cw, ch);
    // The longer side fills the box of 1024 - 2 * 32 = 960: a part of 300 x 150 becomes 960 x 480
    // and is set at column 32, row 272. The max keeps a very thin part at least one pixel wide:
    // 2000 x 1 would otherwise come out 0 high.
    const int w = std::max(1, static_cast<int>(static_cast<long long>(cw) * box / longer));
    const int h = std::max(1, static_cast<int>(static_cast<long long>(ch) * box / longer));
    const DecodedPicture scaled = (w == cw && h == ch) ? std::move(cropped) : ScalePicture(cropped, w, h);
    const int at = (kOwnSide - w) / 2, from = (kOwnSide - h) / 2;
    for (int y = 0; y < h; ++y)
        std::copy_n(scaled.rgba.data() + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4,
                    out.rgba.data() + ((static_cast<std::size_t>(from + y) * kOwnSide) + at) * 4);
    return out;
}

}  // namespace ts
