#pragma once
// A file path shortened to fit one line of a message, as a person would shorten it: whole when it
// fits; else its leading folders give way to "…" one by one from the left, so that the folders
// nearest the file and the file's name stay ("…/turnshard/sharedimg.jpg"); else the name alone with
// its middle cut ("…/shar…g.jpg"). Never wider than `width` by `measure` unless even "…" is wider.
#include <functional>
#include <string>
#include <string_view>

namespace ts {

std::string FitPath(std::string_view path, float width, const std::function<float(std::string_view)>& measure);

}  // namespace ts
