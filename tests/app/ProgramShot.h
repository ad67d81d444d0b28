#pragma once
// A screenshot as the program wrote it, for tests that look at what a player would see: rows from the
// top, as PNG files keep them, and rectangles from the bottom-left, as scene dumps give them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ts {

using Rgb = std::array<int, 3>;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The PNG in `file`; an empty shot, and a test failure, when there is none.
    static Shot Load(const std::filesystem::path& file) {
        Shot shot;
        int channels = 0;
        stbi_uc* pixels = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 4);
        if (!pixels) {
            ADD_FAILURE() << "no screenshot in " << file;
            return shot;
        }
        shot.rgba.assign(pixels, pixels + std::size_t(shot.width) * shot.height * 4);
        stbi_image_free(pixels);
        return shot;
    }

    // Pixels inside `rect` ([x, y, w, h] from the bottom-left) within `tolerance` of `colour` on
    // every channel.
    int Count(const nlohmann::json& rect, Rgb colour, int tolerance = 6) const {
        if (!rect.is_array() || rect.size() != 4 || rgba.empty()) return 0;
        const int x0 = std::max(0, int(rect[0].get<double>()));
        const int y0 = std::max(0, int(rect[1].get<double>()));
        const int x1 = std::min(width, int(rect[0].get<double>() + rect[2].get<double>()));
        const int y1 = std::min(height, int(rect[1].get<double>() + rect[3].get<double>()));
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = &rgba[(std::size_t(height - 1 - y) * width + x) * 4];
                bool near = true;
                for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= tolerance;
                count += near;
            }
        return count;
    }

    // Which pixels of `rect` are within `tolerance` of `colour`, row by row.
    std::vector<bool> Mask(const nlohmann::json& rect, Rgb colour, int tolerance) const {
        std::vector<bool> mask;
        const int x0 = int(rect[0].get<double>()), y0 = int(rect[1].get<double>());
        for (int y = y0; y < y0 + int(rect[3].get<double>()); ++y)
            for (int x = x0; x < x0 + int(rect[2].get<double>()); ++x)
                mask.push_back(Count(nlohmann::json::array({x, y, 1, 1}), colour, tolerance) == 1);
        return mask;
    }

    nlohmann::json Whole() const { return nlohmann::json::array({0, 0, width, height}); }
};

}  // namespace ts
