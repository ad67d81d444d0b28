#pragma once
// What a renderer draws its mesh with: a colour and named textures. Pieces of a puzzle share one
// material; "_MainTex" is the picture they cut out.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace ts {

class Texture;

class Material {
public:
    Color color;  // multiplies the texture
    std::string name;

    // Sets (or with nullptr clears) the texture under `property`.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace ts
