/*
 * Chooses one of two sprites at start by the language that LocalizationManager settled on, so
 * pictures and texts follow the same choice.
 */
#include "look/LocalizationUIImage.h"

#include "look/LocalizationManager.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace ts {

void LocalizationUIImage::Describe(Fields& fields) {
    fields.Field("SpriteEN", SpriteEN);
    fields.Field("SpriteRU", SpriteRU);
}

void LocalizationUIImage::Start() {
    const bool russian = LocalizationManager::Shared().GetLanguage() == SystemLanguage::Russian;
    // When SpriteEN is the choice but unset, the image's scene sprite is replaced by null.
    if (Image* image = Object().GetComponent<Image>())
        image->sprite = russian && SpriteRU ? SpriteRU : SpriteEN;
}

}  // namespace ts
