#pragma once
// The player's own puzzles in a browser's page: the files live in the page's IndexedDB (mounted at
// kWebOwnFolder by own-page.js before the game starts, written back after every change), the "+"
// tile opens the page's file picker, and a file picked, or shared into the installed game (its share
// target), arrives as a dropped file does on the desktop.
namespace ts {

class Scene;
class OwnPuzzles;

inline constexpr const char* kWebOwnFolder = "/turnshard";

// Sets the own puzzles' page hooks and puts them into the loaded scene.
OwnPuzzles* InstallWebOwnPuzzles(Scene& scene);

}  // namespace ts
