#include "app/ClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace ts {

void ClickSound::Awake() {
    Button* button = Object().GetComponent<Button>();
    if (!button) return;
    // Once, at wake: the handler checks its Ref, so it is harmless after this component has gone.
    button->onClick.AddListener([self = Ref<ClickSound>(this)] {
        ClickSound* sound = self.Get();
        if (!sound || !sound->IsActiveAndEnabled()) return;
        if (auto* source = sound->Object().GetComponent<AudioSource>()) source->Play();
    });
}

}  // namespace ts
