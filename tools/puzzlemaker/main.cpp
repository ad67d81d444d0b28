// turnshard-puzzlemaker: turns pictures with an alpha channel into puzzle models. See --help.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "puzzlemaker/MakerCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ts::maker::RunMakerCommand(args, {std::cout, std::cerr, isatty(fileno(stderr)) == 1});
}
