#pragma once
// The command line of turnshard-puzzlemaker, runnable from tests without a process.
//
//   turnshard-puzzlemaker PICTURE.png -o MODEL.glb [--pieces N] [--seed S] [--size UNITS]
//   turnshard-puzzlemaker --batch PICTURES_DIR MODELS_DIR [--pieces N | --pieces-from A --pieces-to B]
//                         [--seed S] [--size UNITS]
//   turnshard-puzzlemaker --help
//
// Exit codes: 0 done; 1 a model could not be written; 2 bad usage, or a picture that cannot be read
// or has no alpha channel or no opaque pixel.
#include <iosfwd>
#include <string>
#include <vector>

namespace ts::maker {

struct MakerTerminal {
    std::ostream& out;         // --help
    std::ostream& err;         // messages and progress
    bool progressBar = false;  // err is a terminal: draw one updating bar instead of a line per picture
};

// `args` excludes the program name.
int RunMakerCommand(const std::vector<std::string>& args, const MakerTerminal& terminal);

}  // namespace ts::maker
