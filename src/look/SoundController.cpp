/*
 * Keeps the sound setting in memory and passes sound requests on to the registered manager. The
 * setting is read from the store once, in the constructor, and written back on every toggle. The
 * manager is fetched through its Ref for each request, so it may go away between two calls.
 */
#include "look/SoundController.h"

#include "look/SoundManager.h"
#include "platform/core/Shared.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {

SoundController& SoundController::Shared() {
    return Singletons::Get<SoundController>();
}

// Absent reads as on; any stored value but 1 is off.
SoundController::SoundController() : soundEnable(SPlayerPrefs::GetInt(SaveKeys::Sound, 1) == 1) {}

void SoundController::SetSoundManager(SoundManager* manager) {
    soundManager = manager;
}

void SoundController::SetSound() {
    soundEnable = !soundEnable;
    // Saved whether or not a manager is there; one that starts later picks the setting up through
    // GetSoundEnable when it makes its sources.
    SPlayerPrefs::SetInt(SaveKeys::Sound, soundEnable ? 1 : 0);
    if (SoundManager* manager = soundManager.Get()) manager->SetSoundEnable(soundEnable);
}

void SoundController::Back() {
    if (SoundManager* manager = soundManager.Get()) manager->PlayBack();
}

void SoundController::Click() {
    if (SoundManager* manager = soundManager.Get()) manager->PlayClick();
}

void SoundController::StartApp() {
    if (SoundManager* manager = soundManager.Get()) manager->PlayStartApp();
}

void SoundController::ChangeScreen() {
    if (SoundManager* manager = soundManager.Get()) manager->ChangeScreen();
}

void SoundController::CompletePuzzle() {
    if (SoundManager* manager = soundManager.Get()) manager->PlayCompletePuzzle();
}

void SoundController::Closer(float strength) {
    if (SoundManager* manager = soundManager.Get()) manager->PlayClose(strength);
}

void SoundController::Nudge() {
    if (SoundManager* manager = soundManager.Get()) manager->PlayNudge();
}

}  // namespace ts
