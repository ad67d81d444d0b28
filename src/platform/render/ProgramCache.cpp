/*
 * Keeps linked GL programs on disk so that a later start can load the driver's binary instead of
 * compiling. Link looks for a file under a key made of both shader sources and the driver's
 * description, and falls back to compiling, then saving, when Load finds nothing usable. A file is
 * a fixed header (magic, binary format, length, MD5 check) followed by the binary. Trouble with a
 * file is never an error for the caller; it just means compiling.
 */
#include "platform/render/ProgramCache.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/assets/AssetFile.h"
#include "platform/core/ReplacedFile.h"
#include "platform/crypto/Md5.h"

namespace ts {
namespace {

constexpr std::array<char, 8> kMagic{'T', 'S', 'P', 'R', 'O', 'G', '1', '\n'};
// Magic 8, format 4, length 4 and digest 16: 32 bytes before the binary starts. Load and Save both
// rely on this order.
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 4 + 16;

std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString gives null on an error, from which a std::string must not be built.
    return text ? text : "";
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Lowest byte first whatever the processor's own order: 0x01020304 is stored as 04 03 02 01.
    // GetWord reads it back the same way.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetWord(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

Md5Digest Check(const std::string& key, const std::uint8_t* binary, std::size_t length) {
    // The key is hashed along with the binary, so a damaged binary fails the check and so does an
    // intact one stored for other sources or another driver.
    std::string text = key;
    text.push_back('\0');
    text.append(reinterpret_cast<const char*>(binary), length);
    return Md5(text);
}

bool Linked(const gl::Program& program) {
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Name(), GL_LINK_STATUS, &ok);
    return ok == GL_TRUE;
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;  // nothing is kept: the driver need not be asked
    // Any change in these strings, such as a driver update, changes every key, so binaries from
    // the old driver are no longer looked up.
    driver_ = GlText(GL_VENDOR) + '\n' + GlText(GL_RENDERER) + '\n' + GlText(GL_VERSION) + '\n' +
              GlText(GL_SHADING_LANGUAGE_VERSION);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may support no binary format at all; then Link compiles each time and touches no
    // files.
    binaries_ = formats > 0;
    gl::ClearErrors();
}

std::string ProgramCache::Key(std::string_view vertexSource, std::string_view fragmentSource) const {
    std::string key(vertexSource);
    // The null keeps the border between the parts: without it "ab" with "c" and "a" with "bc"
    // would give the same key.
    key.push_back('\0');
    key.append(fragmentSource);
    key.push_back('\0');
    key.append(driver_);
    return key;
}

std::filesystem::path ProgramCache::FileFor(std::string_view vertexSource,
                                            std::string_view fragmentSource) const {
    if (folder_.empty()) return {};
    return FileForKey(Key(vertexSource, fragmentSource));
}

std::filesystem::path ProgramCache::FileForKey(const std::string& key) const {
    return folder_ / ("program-" + Md5Hex(key) + ".bin");
}

gl::Program ProgramCache::Link(std::string_view vertexSource, std::string_view fragmentSource,
                               std::string* log) {
    // Without a folder or binary support the key is not even built, which spares the copying and
    // hashing.
    const bool kept = binaries_ && !folder_.empty();
    const std::string key = kept ? Key(vertexSource, fragmentSource) : std::string();
    const std::filesystem::path file = kept ? FileForKey(key) : std::filesystem::path();
    if (kept) {
        // On a hit `log` is left as it was, since nothing was compiled.
        if (gl::Program program = Load(file, key)) {
            ++stats_.loaded;
            return program;
        }
    }
    gl::Program program = gl::LinkProgram(vertexSource, fragmentSource, log);
    // A failed build is neither counted nor saved, so the next call tries again and fills the log
    // anew.
    if (!program) return program;
    ++stats_.compiled;
    if (kept) Save(program, file, key);
    return program;
}

gl::Program ProgramCache::Load(const std::filesystem::path& file, const std::string& key) {
    const auto read = ReadAssetFile(file, kHeaderBytes + kMaxBinaryBytes);
    // A file no longer than its header holds no binary. This also keeps the subtraction in the
    // length check below from wrapping around.
    if (!read || read->size() <= kHeaderBytes) return {};
    const std::vector<std::uint8_t>& bytes = *read;
    if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) return {};
    const std::uint8_t* header = bytes.data() + kMagic.size();
    const std::uint32_t format = GetWord(header);
    const std::uint32_t length = GetWord(header + 4);
    // Catches a file that was cut short or has extra bytes, before the length is used for hashing
    // and for GL.
    if (length != bytes.size() - kHeaderBytes) return {};
    const std::uint8_t* binary = bytes.data() + kHeaderBytes;
    if (std::memcmp(header + 8, Check(key, binary, length).data(), 16) != 0) return {};

    gl::Program program(glCreateProgram());
    if (!program) return {};
    glProgramBinary(program.Name(), format, binary, static_cast<GLsizei>(length));
    // A driver that no longer takes this binary says so with an error or an unlinked program.
    const bool refused = gl::Failed();
    // Either sign of refusal drops the program object, and Link compiles from source instead.
    if (refused || !Linked(program)) return {};
    return program;
}

// Gives up silently at each step that fails: the program is already linked and usable, and only
// the stored copy is lost.
void ProgramCache::Save(const gl::Program& program, const std::filesystem::path& file,
                        const std::string& key) {
    GLint length = 0;
    glGetProgramiv(program.Name(), GL_PROGRAM_BINARY_LENGTH, &length);
    if (gl::Failed() || length <= 0 || static_cast<std::size_t>(length) > kMaxBinaryBytes)
        return;
    std::vector<std::uint8_t> binary(static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program.Name(), length, &written, &format, binary.data());
    if (gl::Failed() || written <= 0 || written > length) return;
    // The driver may write fewer bytes than it announced. The header's length and the digest must
    // cover just the bytes really written, or Load would reject the file.
    binary.resize(static_cast<std::size_t>(written));

    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    PutWord(bytes, format);
    PutWord(bytes, static_cast<std::uint32_t>(binary.size()));
    const Md5Digest check = Check(key, binary.data(), binary.size());
    bytes.insert(bytes.end(), check.begin(), check.end());
    bytes.insert(bytes.end(), binary.begin(), binary.end());
    std::string why;
    // The reason for a failed write is not passed on; it shows only in stats_.written staying
    // behind stats_.compiled.
    if (WriteReplacedFile(file, bytes, &why)) ++stats_.written;
}

}  // namespace ts
