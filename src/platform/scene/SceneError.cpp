#include "platform/scene/SceneError.h"

namespace ts {

std::string SceneError::Text() const {
    std::string text = file;
    if (!place.empty()) text += ": " + place;
    text += ": " + message;
    return text;
}

}  // namespace ts
