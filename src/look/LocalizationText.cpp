/*
 * Each Apply looks the text up afresh and writes it to one label only, the first kind found in a
 * fixed order; Start takes the same path as a later call from outside.
 */
#include "look/LocalizationText.h"

#include "look/LocalizationManager.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace ts {

void LocalizationText::Describe(Fields& fields) {
    fields.Field("Key", Key);
}

void LocalizationText::Start() {
    Apply();
}

void LocalizationText::Apply() {
    TextGraphic* label = Object().GetComponent<Text>();
    if (!label) label = Object().GetComponent<RichText>();
    if (!label) label = Object().GetComponent<WorldText>();
    if (label) label->text = LocalizationManager::Shared().GetText(Key);
}

}  // namespace ts
