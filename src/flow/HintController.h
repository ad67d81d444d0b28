#pragma once
// The hint: a one-colour silhouette of the opaque area of a puzzle's picture, laid over the puzzle
// screen when the player asks for it.
//
// Each SetImage builds a new texture of the picture's pixel size in which every pixel is ImageColor
// (where the picture's alpha is above 0.65) or transparent black, and hands HintImage a sprite over
// it. HintImage holds the only reference, so the previous puzzle's silhouette goes when the next one
// replaces it. The silhouette stays in HintImage, hidden, after the puzzle is left.
//
// A picture still decoding on a worker when the hint is hidden (the opening's, when the controller
// lets its picture arrive with the first piece) is not waited for: HintImage holds an empty silhouette
// until the first Update that finds the picture decoded builds the real one, or Show does, waiting for
// it. In the game's scene the hint updates after the puzzle controller, so it builds from the decoded
// pixels before the picture goes to the GPU (and lets them go); otherwise the picture would be read
// again.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class Image;
class SpriteRequest;
class Texture;

class HintController : public Component {
public:
    // Designer settings; read, never written.
    Ref<Image> HintImage;             // shows the silhouette; shown and hidden by its object
    Color ImageColor{1, 1, 1, 0.5f};  // the silhouette's one colour; its alpha is the hint's opacity

    // Builds the silhouette of puzzle `number`'s picture ("Textures/N") and gives it to HintImage at
    // once (for a picture decoding while the hint is hidden, as soon as it is decoded: see above);
    // whether it shows does not change. A missing picture gives an empty silhouette, so that the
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

    HintController();
    ~HintController() override;

protected:
    // Builds the silhouette of a picture on its way once it is decoded.
    void Update() override;

private:
    // The silhouette of `number`'s picture to HintImage.
    void Build(int number);
    // Builds it for the picture on its way once it is decoded; with `wait`, waits for it.
    void BuildWhenDecoded(bool wait);

    std::unique_ptr<SpriteRequest> pictureOnItsWay;  // the picture the silhouette waits for; null: none
    int pictureNumber = 0;                           // its puzzle
};

}  // namespace ts
