#pragma once
// The rating card, the game's own answer to the rating prompt where there is no store to rate in (the
// desktop): a compact card near the top of the screen, "Enjoying Turnshard?" over a row of five stars and
// "Not now". It never blocks play: it lies above the zone where swipes turn the body, everything around it
// works on, and a press on it goes to its buttons or nowhere, never through it. Any choice closes it and
// notes the answer once in the analytics: "rate_answer" with the parameter "stars" and the number of stars
// chosen, 0 for "Not now". Nothing returns to whoever asked for it.
//
// As the phones' review dialogs do: a star says thank you (the title reads ThanksText, the stars and
// "Not now" make way) for ThanksSeconds before the card leaves, and the platform is told that stars
// were given, so it declines every later request; "Not now" leaves at once and lets the next request
// ask again. The wheel turned over the card scrolls the list beneath it (List), as though the card
// were not there; presses on the card go to its buttons only.
//
// The component stays on and offers itself as the scene's rating card when it wakes; the card itself is
// a child object that it shows and hides (hidden when it wakes). The card's background takes the day or
// the night colour when the card starts, when it shows and after each press of the style button.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/services/RatingCard.h"

namespace ts {

class Button;
class Image;
class PuzzleController;
class ScrollRect;
class Text;

class RateCard final : public Component, public RatingCard {
public:
    // Designer settings; read, never written.
    Ref<SceneObject> Card;           // what shows and hides
    std::vector<Ref<Button>> Stars;  // one star to five, in order
    Ref<Button> NotNow;
    Ref<Image> Back;          // the card's background, coloured by the style
    Ref<Button> StyleButton;  // the day and night button
    Color DayBack{0.13f, 0.17f, 0.32f, 1};
    Color NightBack{0.24f, 0.3f, 0.55f, 1};
    // A request that comes with a solution (the Puzzle's body solved) waits ShowDelay seconds, long
    // enough for the celebration to be over, so that the card never covers it. Other requests, and
    // all of them with no Puzzle or a ShowDelay of 0, show the card at once.
    Ref<PuzzleController> Puzzle;
    float ShowDelay = 0;
    Ref<Text> Title;             // the question; it reads ThanksText after a star
    std::string ThanksText = "Thank you!";  // a localization key when one is set (ThanksKey)
    std::string ThanksKey;       // "RateThanks": ThanksText comes from the language's table
    float ThanksSeconds = 1.2f;  // from a star to the card leaving
    Ref<ScrollRect> List;        // what the wheel scrolls while the pointer is over the card

    // Shows the card, in the current style (after a solution, ShowDelay seconds from now); nothing
    // while it shows or is about to.
    void ShowCard() override;
    bool Showing() const { return showing; }
    bool Pending() const { return pending; }
    // A star has been pressed and the card says thank you before it leaves.
    bool Thanking() const { return thanking; }
    // The player's choice, 1 to 5 stars or 0 for "Not now": closes the card and notes the answer. Only
    // the first choice of a showing counts.
    void Answer(int stars);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "RateCard"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyStyle();
    void Show();
    Routine DelayShow();
    void ShowChoices(bool shown);
    void Close();
    Routine ThankThenClose();

    bool showing = false;
    bool pending = false;  // asked for, waiting out ShowDelay
    bool restyle = false;  // the style button was pressed: the card follows in the next update
    bool thanking = false;
    std::string question;  // the title's text while the thanks show
    RoutineHandle thanks;
};

}  // namespace ts
