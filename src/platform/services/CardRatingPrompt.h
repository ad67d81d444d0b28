#pragma once
// The rating plug-in where there is no store to rate in (the desktop, the browser): the request is
// noted as a "rate_prompt" event (parameter "", value 0) through the installed analytics sink, and the
// game's own rating card, when the running scene offers one (RatingCard.h), shows over the game. The
// card notes the player's answer itself.
//
// As the phones' review dialogs do, it declines once the player has given stars: the request is still
// noted, the card no longer shows, in this run or any later one. That is remembered in the preference
// store under a name of its own (kStarsGivenName, value "1"); "Not now" leaves it unset, so the next
// request asks again.
#include <string_view>

#include "platform/services/RatingPrompt.h"

namespace ts {

class CardRatingPrompt final : public RatingPrompt {
public:
    static constexpr std::string_view kStarsGivenName = "RatingCardStarsGiven";

    void ShowRate() override;

    // Whether the player has given stars on the card, in this run or an earlier one.
    static bool StarsGiven();
    // The card's note that the player gave stars; a store that cannot write forgets it (the card
    // would ask again in a later run, no worse than before).
    static void NoteStarsGiven();
};

}  // namespace ts
