#pragma once
// The UI's fonts and its one glyph atlas, shared by every label in the run.
//
// Fonts are asset paths as designers write them ("Fonts/DejaVuSans"; ".ttf" is added when missing),
// loaded on first use and kept; a missing or broken file gives no font, once (it is not tried again),
// and labels in it draw nothing. The atlas is the one the draw lists' glyph quads point at: the
// renderer uploads its pixels (GlyphAtlas::Dirty) before drawing them. It lives as long as the library,
// that is until Singletons::ResetAll.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ts {

class Font;
class GlyphAtlas;
class SceneObject;

class FontLibrary {
public:
    static FontLibrary& Shared();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    Font* Get(std::string_view path);
    // Loads the font of every label in `object` and under it, active or not, so that the frame that
    // first draws them finds them loaded (a start does this while its window opens).
    void LoadFontsOf(const SceneObject& object);
    GlyphAtlas& Atlas();
    // The atlas's generation (it goes up whenever the atlas is cleared to make room); 0 before the
    // first glyph.
    std::uint32_t AtlasGeneration() const;

private:
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
    std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace ts
