#pragma once
// The game's own rating card: where the desktop's rating prompt shows itself, as there is no store to
// rate in. A scene component offers itself while it is awake and withdraws when it goes; the prompt asks
// the offered card to show, and hears nothing back. Singletons::ResetAll forgets the offer.
#include "platform/core/Shared.h"

namespace ts {

class RatingCard {
public:
    // The card the running scene offers, or nullptr.
    static RatingCard* Offered() { return SceneSingleton<RatingCard>::Get(); }
    static void Offer(RatingCard* card) { SceneSingleton<RatingCard>::Set(card); }
    // Forgets `card` if it is the one offered.
    static void Withdraw(RatingCard* card) { SceneSingleton<RatingCard>::Clear(card); }

    // Shows the card over the running game, unless it shows already. Fire and forget: the player's
    // answer goes where the card sends it, never back to the caller.
    virtual void ShowCard() = 0;

protected:
    ~RatingCard() = default;
};

}  // namespace ts
