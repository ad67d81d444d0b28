/*
 * Loads each font on first request and keeps the outcome under its path, and creates the glyph
 * atlas when it is first asked for.
 */
#include "platform/ui/FontLibrary.h"

#include "platform/assets/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Shared.h"
#include "platform/text/Font.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/TextGraphic.h"

namespace ts {

FontLibrary& FontLibrary::Shared() {
    return Singletons::Get<FontLibrary>();
}

// Defined here because the header only declares Font and GlyphAtlas, and destroying their
// unique_ptrs needs the full types.
FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

Font* FontLibrary::Get(std::string_view path) {
    if (auto found = fonts_.find(path); found != fonts_.end()) return found->second.get();
    std::unique_ptr<Font> font;
    if (const auto file = Resources::Shared().Resolve(path, ".ttf")) font = Font::Load(file->string());
    Font* result = font.get();
    // A failed load is stored as null, so the next Get finds the entry and returns null without
    // resolving the path again.
    fonts_.emplace(std::string(path), std::move(font));
    return result;
}

void FontLibrary::LoadFontsOf(const SceneObject& object) {
    if (const auto* label = object.GetComponent<TextGraphic>()) Get(label->font);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) LoadFontsOf(object.Child(i));
}

GlyphAtlas& FontLibrary::Atlas() {
    if (!atlas_) atlas_ = std::make_unique<GlyphAtlas>();
    return *atlas_;
}

std::uint32_t FontLibrary::AtlasGeneration() const {
    return atlas_ ? atlas_->Generation() : 0;
}

}  // namespace ts
