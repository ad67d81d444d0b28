/*
 * Keeps textures by property name, with no null entries: setting null erases the name, so
 * GetTexture returns null exactly when nothing is set.
 */
#include "platform/graphics/Material.h"

#include <utility>

namespace ts {

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (!texture) {
        if (auto found = textures_.find(property); found != textures_.end()) textures_.erase(found);
        return;
    }
    // Looking up by view first means a std::string key is built only for a new property.
    if (auto found = textures_.find(property); found != textures_.end()) {
        found->second = std::move(texture);
        return;
    }
    textures_.emplace(std::string(property), std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const auto found = textures_.find(property);
    return found == textures_.end() ? nullptr : found->second;
}

}  // namespace ts
