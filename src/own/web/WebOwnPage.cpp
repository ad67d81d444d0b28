#include "own/web/WebOwnPage.h"

#include <emscripten/emscripten.h>

#include <filesystem>

#include "own/OwnLibrary.h"
#include "own/OwnPuzzles.h"
#include "platform/input/DroppedFiles.h"

// clang-format off
// 1 when the page's IndexedDB folder is there (own-page.js mounted and read it), 0 when the browser
// keeps none: own puzzles then last as long as the page.
EM_JS(int, ts_own_folder_kept, (), {
    return Module.turnshardOwnKept ? 1 : 0;
});
EM_JS(void, ts_own_pick_file, (), {
    if (Module.turnshardPickFile) Module.turnshardPickFile();
});
EM_JS(void, ts_own_files_changed, (), {
    if (Module.turnshardOwnSync) Module.turnshardOwnSync();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void ts_web_own_file(const char* path) {
    ts::DroppedFiles::Shared().Push(path);
}

namespace ts {

OwnPuzzles* InstallWebOwnPuzzles(Scene& scene) {
    OwnSettings& settings = OwnSettings::Shared();
    const std::filesystem::path folder = kWebOwnFolder;
    std::error_code error;
    if (!ts_own_folder_kept()) std::filesystem::create_directories(folder, error);
    settings.dataFolder = folder;
    settings.pickFile = [] { ts_own_pick_file(); };
    OwnLibrary::Written() = [] { ts_own_files_changed(); };
    return InstallOwnPuzzles(scene);
}

}  // namespace ts
