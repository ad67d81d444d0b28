#pragma once
// What went wrong in a scene or template file, and where: the file, the place in it (a JSON pointer
// such as "/objects/2/components/0/TimeCreate", or "line 4, column 7" for text that is not JSON at
// all) and what is wrong there. A loader returns it instead of loading half a scene.
#include <string>

namespace ts {

struct SceneError {
    std::string file;     // as the loader was given it: "assets/Scenes/main.json", "<test>"
    std::string place;    // JSON pointer or line and column; empty for the file as a whole
    std::string message;  // "unknown field 'TimeCreat' of PuzzleController"

    // One line: "file: place: message" (no place: "file: message"), control characters of the
    // file and the place escaped (a place names keys of the file).
    std::string Text() const;
};

}  // namespace ts
