/*
 * Draws a text as a QR code into a texture and builds the text that the panel's code holds.
 * QrTexture lets libqrencode lay out the modules, then paints them pixel by pixel with a light
 * border, and gives null on any refusal, so the caller has to be ready to show no picture.
 */
#include "settings/panel/QrPicture.h"

#include <qrencode.h>

#include <cstdint>
#include <span>

#include "platform/graphics/Texture.h"

namespace ts {

namespace {

// A progress code's address is short; anything much longer is not one of ours.
constexpr std::size_t kMaxText = 512;

}  // namespace

std::shared_ptr<Texture> QrTexture(std::string_view text, int moduleSide) {
    if (text.empty() || text.size() > kMaxText || moduleSide < 1 || moduleSide > 64) return nullptr;
    const std::string owned(text);  // the library wants a terminated string
    // Version 0 lets the library choose the smallest symbol that holds the text.
    QRcode* code = QRcode_encodeString8bit(owned.c_str(), 0, QR_ECLEVEL_M);
    if (!code) return nullptr;
    const int modules = code->width;
    const int side = (modules + 2 * kQrQuietModules) * moduleSide;
    auto texture = std::make_shared<Texture>(side, side);
    std::span<std::uint8_t> pixels = texture->MutablePixels();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Pixels in the quiet zone get an index below 0 or at least `modules` and stay light.
            // With 10 pixels to a module, x = 39 gives 3 - 4 = -1, and x = 40 gives module 0.
            const int mx = x / moduleSide - kQrQuietModules;
            const int my = y / moduleSide - kQrQuietModules;
            // Bit 0 of each module's byte: dark.
            const bool dark = mx >= 0 && my >= 0 && mx < modules && my < modules &&
                              (code->data[static_cast<std::size_t>(my) * static_cast<std::size_t>(modules) +
                                          static_cast<std::size_t>(mx)] & 1) != 0;
            std::uint8_t* p =
                &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)) * 4];
            const std::uint8_t value = dark ? 0 : 255;
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
    }
    // The symbol belongs to this function and is freed once its modules have been copied into the
    // pixels.
    QRcode_free(code);
    texture->Apply();
    return texture;
}

std::string QrTextOfCode(std::string_view code, std::string_view address) {
    if (address.empty()) return std::string(code);
    // A fragment already in the address is cut off, so that the result has one '#'. Without one,
    // find gives npos and substr keeps the whole address.
    std::string text(address.substr(0, address.find('#')));
    return text + "#progress=" + std::string(code);
}

}  // namespace ts
