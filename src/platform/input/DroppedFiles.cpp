/*
 * Reaches the shared list of dropped files through Singletons, which supplies the instance.
 */
#include "platform/input/DroppedFiles.h"

#include "platform/core/Shared.h"

namespace ts {

DroppedFiles& DroppedFiles::Shared() {
    return Singletons::Get<DroppedFiles>();
}

}  // namespace ts
