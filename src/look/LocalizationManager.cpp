#include "look/LocalizationManager.h"

#include "platform/core/Shared.h"

namespace ts {

LocalizationManager& LocalizationManager::Shared() {
    return Singletons::Get<LocalizationManager>();
}

std::string LocalizationManager::GetText(std::string_view) const {
    return " ";
}

}  // namespace ts
