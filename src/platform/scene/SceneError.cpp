/*
 * Joins file, place and message into one line; the message is added unescaped.
 */
#include "platform/scene/SceneError.h"

#include "platform/core/QuotedText.h"

namespace ts {

std::string SceneError::Text() const {
    std::string text = EscapedText(file);
    if (!place.empty()) text += ": " + EscapedText(place);
    text += ": " + message;
    return text;
}

}  // namespace ts
