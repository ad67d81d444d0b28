#pragma once
// Linked shader programs kept between runs. Compiling the renderer's shaders is most of what making
// it costs on Mesa's software renderer (about 4 ms of every start, the first compile setting up the
// whole GLSL compiler); a program handed back to the driver as the binary it gave last time links in
// a fraction of a millisecond.
//
// One file per program in the cache folder, named after a digest of its two sources and the driver
// (vendor, renderer, version and GLSL version), so a new driver or a changed shader never meets an
// old binary:
//   "TSPROG1\n"  8 bytes
//   format       4 bytes, the driver's binary format, little-endian
//   length       4 bytes, the binary's length, little-endian
//   check        16 bytes, MD5 of the key and the binary
//   binary       `length` bytes
// The file is the user's but written by us; still, it is read as any outside file is: a wrong size,
// magic or check, or a binary the driver refuses, and the program is compiled from its sources as if
// there were no file, and a good file written in its place. A file that cannot be written leaves
// nothing behind and costs the next run its compile, nothing else.
//
// Made, used and destroyed on the thread of the current GL context.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/render/GlObject.h"

namespace ts {

class ProgramCache {
public:
    // Binaries larger than this are no shader program of ours.
    static constexpr std::size_t kMaxBinaryBytes = std::size_t{1} << 20;

    // `folder`: an existing folder of the user's cache; empty: nothing is kept, every program is
    // compiled. Asks the current context about its driver.
    explicit ProgramCache(std::filesystem::path folder = {});

    // The linked program of the two sources, or an empty program with the compiler's log in *log.
    gl::Program Link(std::string_view vertexSource, std::string_view fragmentSource, std::string* log);

    // What the links so far have done: programs taken from files, compiled, and files written.
    struct Stats {
        int loaded = 0;
        int compiled = 0;
        int written = 0;
    };
    const Stats& GetStats() const { return stats_; }

    // The file that holds the program of these sources for the current driver (for tests).
    std::filesystem::path FileFor(std::string_view vertexSource, std::string_view fragmentSource) const;

private:
    std::string Key(std::string_view vertexSource, std::string_view fragmentSource) const;
    std::filesystem::path FileForKey(const std::string& key) const;
    gl::Program Load(const std::filesystem::path& file, const std::string& key);
    void Save(const gl::Program& program, const std::filesystem::path& file, const std::string& key);

    std::filesystem::path folder_;
    std::string driver_;     // vendor, renderer, versions: part of every key
    bool binaries_ = false;  // the driver can hand programs out and take them back
    Stats stats_;
};

}  // namespace ts
