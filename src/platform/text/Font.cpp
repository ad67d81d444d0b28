#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ts {
namespace {

constexpr int kMaxPixelSize = 2048;     // larger requests are clamped; no glyph that big fits an atlas
constexpr std::size_t kKeptSizes = 12;  // sizes kept alive per font; the least recently used one goes
constexpr std::uintmax_t kMaxFontBytes = std::uintmax_t{64} << 20;  // the largest font files are ~20 MB

std::uint32_t NextFontId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

float FromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

}  // namespace

struct Font::Impl {
    struct Size {
        int pixels = 0;
        FT_Size size = nullptr;
        std::uint64_t lastUse = 0;
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::uint8_t> bytes;  // the face reads from these for as long as it lives
    std::vector<Size> sizes;
    int activePixels = 0;
    std::uint64_t useCounter = 0;
    std::uint32_t id = NextFontId();
    std::string family;

    ~Impl() {
        if (face) FT_Done_Face(face);  // also frees every FT_Size of the face
        if (library) FT_Done_FreeType(library);
    }

    // Makes pixelSize the face's current size, creating it on first use. False when FreeType refuses.
    bool Activate(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
        ++useCounter;
        if (pixelSize == activePixels) {
            for (auto& s : sizes)
                if (s.pixels == pixelSize) s.lastUse = useCounter;
            return true;
        }
        for (auto& s : sizes) {
            if (s.pixels == pixelSize) {
                if (FT_Activate_Size(s.size) != 0) return false;
                s.lastUse = useCounter;
                activePixels = pixelSize;
                return true;
            }
        }
        if (sizes.size() >= kKeptSizes) {
            auto oldest = std::min_element(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) {
                return a.lastUse < b.lastUse;
            });
            FT_Done_Size(oldest->size);
            sizes.erase(oldest);
            activePixels = 0;
        }
        FT_Size created = nullptr;
        if (FT_New_Size(face, &created) != 0) return false;
        if (FT_Activate_Size(created) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            FT_Done_Size(created);
            activePixels = 0;
            if (!sizes.empty() && FT_Activate_Size(sizes.front().size) == 0)
                activePixels = sizes.front().pixels;
            return false;
        }
        sizes.push_back({pixelSize, created, useCounter});
        activePixels = pixelSize;
        return true;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    // C stdio rather than streams: reading a folder or a vanishing file must fail quietly, not throw.
    // The whole file in one read into storage of its size, found first: growing a buffer block by
    // block cost the first frame a few milliseconds of copies and fresh pages for each font. A file
    // larger than any font, or one that grows while it is read, is not a font.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxFontBytes) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool whole = got == bytes.size() && std::fgetc(file) == EOF && std::ferror(file) == 0;
    std::fclose(file);
    if (!whole) return nullptr;
    return FromMemory(std::move(bytes));
}

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        return nullptr;
    }
    impl->bytes = std::move(bytes);
    if (FT_New_Memory_Face(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0,
                           &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    // Bitmap-only faces have no sizes to ask for; the game's fonts are outlines.
    if (!FT_IS_SCALABLE(impl->face)) return nullptr;
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    if (impl->face->family_name) impl->family = impl->face->family_name;
    if (!impl->Activate(16)) return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

std::uint32_t Font::Id() const {
    return impl->id;
}

const std::string& Font::FamilyName() const {
    return impl->family;
}

bool Font::HasKerning() const {
    return FT_HAS_KERNING(impl->face);
}

std::uint32_t Font::GlyphIndex(char32_t codePoint) const {
    if (codePoint > 0x10FFFF) return 0;
    return FT_Get_Char_Index(impl->face, static_cast<FT_ULong>(codePoint));
}

FontMetrics Font::Metrics(int pixelSize) {
    if (!impl->Activate(pixelSize)) return {};
    const FT_Size_Metrics& m = impl->face->size->metrics;
    return {FromFixed(m.ascender), FromFixed(m.descender), FromFixed(m.height)};
}

float Font::Kerning(int pixelSize, std::uint32_t left, std::uint32_t right) {
    if (!HasKerning() || left == 0 || right == 0) return 0;
    if (!impl->Activate(pixelSize)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(impl->face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return FromFixed(delta.x);
}

bool Font::Rasterize(int pixelSize, std::uint32_t glyph, GlyphImage& out) {
    out = {};
    if (!impl->Activate(pixelSize)) return false;
    // Light hinting: snaps heights to the pixel grid but keeps the letter shapes, which reads best on
    // phone screens; advances stay whole pixels so text lines up crisply.
    if (FT_Load_Glyph(impl->face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot slot = impl->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.advance = FromFixed(slot->advance.x);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return true;  // blank
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.pitch = bitmap.pitch;
    // A negative pitch means the rows are stored bottom-up, starting from the buffer's start.
    out.pixels = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer - bitmap.pitch * (out.height - 1);
    return true;
}

}  // namespace ts
