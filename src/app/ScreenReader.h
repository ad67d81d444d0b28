#pragma once
// What a screen reader is told of the game: the name of each button, in the game's language, and the
// screen that shows. The browser page keeps an invisible twin of each button under these names and
// announces the screen whenever it changes; tests read the same.
//
// Names: a menu tile is "Puzzle N" (N the puzzle's number, as the solved screen counts it; the first
// run's puzzle is named as the tutorial; a solved one adds its picture, "Puzzle 1: Pizza"), a tile
// of a closed stage "Locked"; the
// icon buttons have names of their own (Back, Next, Share, Hint, Help, the sound and the style
// buttons, the rating card's stars); any other button is named by its labels.
// Screens: the menu, "Puzzle N" while a puzzle is played (the first run's puzzle is the tutorial),
// and the solved screen's word once the puzzle is solved.
#include <string>

namespace ts {

class Button;
class Scene;

class ScreenReader {
public:
    // Makes ButtonName the keyboard focus's namer (KeyboardFocus::SetNamer).
    static void Install();
    // The button's name; empty for a button that has no name of its own here (its labels name it).
    static std::string ButtonName(Button& button);
    // What the screen is, in words; empty while the game starts.
    static std::string ScreenName(Scene& scene);
    // The game's language as a page's lang attribute: "ru" or "en".
    static std::string LanguageTag();
};

}  // namespace ts
