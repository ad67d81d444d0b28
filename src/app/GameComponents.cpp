/*
 * Adds the engine's and the game's component types to a registry handed in by the caller, and
 * installs the screen reader support on the way. Each type is named only as a template argument,
 * so its header has to be included here as well: a new component needs both an include and an Add
 * line. The function keeps no state of its own and returns nothing.
 */
#include "app/GameComponents.h"

#include "app/ClickSound.h"
#include "app/ScreenReader.h"
#include "flow/ClosenessCue.h"
#include "flow/EffectController.h"
#include "flow/FadeAnimation.h"
#include "flow/HintController.h"
#include "flow/PopAlert.h"
#include "flow/SolvedBanner.h"
#include "flow/SwipeCoach.h"
#include "flow/TutorialHand.h"
#include "flow/UIManager.h"
#include "look/ButtonChildsColor.h"
#include "look/DayNightButton.h"
#include "look/DayNightController.h"
#include "look/FPS.h"
#include "look/LandscapeLayout.h"
#include "look/LocalizationText.h"
#include "look/LocalizationUIImage.h"
#include "look/SoundButton.h"
#include "look/SoundManager.h"
#include "look/iPadToChange.h"
#include "menu/GroupScrollView.h"
#include "menu/ItemScrollView.h"
#include "menu/MainScrollView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleBurst.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleItem.h"
#include "puzzle/PuzzleObject.h"
#include "puzzle/SwipeManager.h"
#include "services/AnalyticsController.h"
#include "services/RateCard.h"

namespace ts {

void RegisterGameComponents(ComponentRegistry& registry) {
    // Takes no registry, so its effect lies outside the one passed in, and it runs again with each
    // call of this function.
    ScreenReader::Install();  // the buttons' names for the keyboard focus and screen readers
    // Engine: animation, graphics, sound, user interface.
    registry.Add<Animator>();
    // Has no include under its own name above; the type comes in through another of the headers.
    registry.Add<AnimatorState>();
    registry.Add<Camera>();
    registry.Add<MeshRenderer>();
    registry.Add<ParticleBurst>();
    // ClickSound looks for this type on its object at each click, and stays silent when there is
    // none.
    registry.Add<AudioSource>();
    registry.Add<AspectRatioFitter>();
    // ClickSound looks for this type once, in its Awake, and adds its click listener there; a
    // Button that joins the object later is not picked up.
    registry.Add<Button>();
    registry.Add<Canvas>();
    registry.Add<EventSystem>();
    registry.Add<Image>();
    registry.Add<RectMask>();
    registry.Add<SafeArea>();
    registry.Add<RectTransform>();
    registry.Add<RichText>();
    registry.Add<ScrollRect>();
    registry.Add<Text>();
    registry.Add<WorldText>();

    // Game, by folder: puzzle, flow, menu, look, services.
    registry.Add<PuzzleController>();
    registry.Add<PuzzleItem>();
    registry.Add<PuzzleObject>();
    registry.Add<SwipeManager>();
    // The flow types start here and run to UIManager.
    registry.Add<ClosenessCue>();
    registry.Add<EffectController>();
    registry.Add<FadeAnimation>();
    registry.Add<HintController>();
    registry.Add<PopAlert>();
    registry.Add<SolvedBanner>();
    registry.Add<SwipeCoach>();
    registry.Add<TutorialHand>();
    registry.Add<UIManager>();
    // The look types start here and run to FPS, ahead of the three menu scroll views.
    registry.Add<LocalizationText>();
    registry.Add<LocalizationUIImage>();
    registry.Add<SoundManager>();
    registry.Add<SoundButton>();
    registry.Add<DayNightController>();
    registry.Add<DayNightButton>();
    registry.Add<iPadToChange>();
    registry.Add<LandscapeLayout>();
    registry.Add<ButtonChildsColor>();
    registry.Add<FPS>();
    registry.Add<MainScrollView>();
    registry.Add<ItemScrollView>();
    registry.Add<GroupScrollView>();
    // The last two game types come from services; ClickSound, from the app folder itself, follows
    // them.
    registry.Add<AnalyticsController>();
    registry.Add<RateCard>();

    // Application: small parts that scene files put together (the widgets demo's sounds).
    registry.Add<ClickSound>();
}

}  // namespace ts
