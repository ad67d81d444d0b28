#pragma once
// The hint: a one-colour silhouette of the opaque area of a puzzle's picture, laid over the puzzle
// screen when the player asks for it.
//
// Each SetImage builds a new texture of the picture's pixel size in which every pixel is ImageColor
// (where the picture's alpha is above 0.65) or transparent black, and hands HintImage a sprite over
// it. HintImage holds the only reference, so the previous puzzle's silhouette goes when the next one
// replaces it. The silhouette stays in HintImage, hidden, after the puzzle is left.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
class Texture;

class HintController : public Component {
public:
    // Designer settings; read, never written.
    Ref<Image> HintImage;             // shows the silhouette; shown and hidden by its object
    Color ImageColor{1, 1, 1, 0.5f};  // the silhouette's one colour; its alpha is the hint's opacity

    // Builds the silhouette of puzzle `number`'s picture ("Textures/N") and gives it to HintImage at
    // once; whether it shows does not change. A missing picture gives an empty silhouette, so that the
    // previous puzzle's is not shown for this one.
    void SetImage(int number);
    void Show();
    void Hide();

    // The silhouette of a width × height RGBA picture, rows top first as Texture keeps them: a new
    // texture, not yet applied, of the same size. A pixel is `color` (rounded to bytes as
    // Texture::SetPixel rounds) where the picture's alpha byte / 255 is above 0.65f, else transparent
    // black. Pixels that `rgba` lacks count as transparent.
    static std::shared_ptr<Texture> Silhouette(int width, int height, std::span<const std::uint8_t> rgba,
                                               const Color& color);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "HintController"; }
};

}  // namespace ts
