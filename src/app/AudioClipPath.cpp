/*
 * On waking, loads the clip at the described path into the AudioSource on the same object; an
 * empty path or absent source loads nothing.
 */
#include "app/AudioClipPath.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"

namespace ts {

void AudioClipPath::Describe(Fields& fields) {
    fields.Field("path", path);
}

void AudioClipPath::Awake() {
    if (path.empty()) return;
    if (auto* source = Object().GetComponent<AudioSource>())
        source->SetClip(AudioSystem::Shared().LoadClip(path));
}

}  // namespace ts
