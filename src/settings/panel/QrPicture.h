#pragma once
// The QR code of a text as a picture: dark modules on white with the standard quiet zone of four
// modules around, each module `moduleSide` pixels square, drawn by libqrencode (error correction
// level M, so that a code read off a screen survives a glare). Null when the text does not fit a QR
// code or the library fails.
#include <memory>
#include <string>
#include <string_view>

namespace ts {

class Texture;

inline constexpr int kQrQuietModules = 4;

std::shared_ptr<Texture> QrTexture(std::string_view text, int moduleSide);

// What the panel's QR code holds for a progress code: the game's address in a browser with the code
// after it ("ADDRESS#progress=CODE", which the page takes at start), or the code alone where no
// address is known (a desktop build without TURNSHARD_PLAY_ADDRESS).
std::string QrTextOfCode(std::string_view code, std::string_view address);

}  // namespace ts
