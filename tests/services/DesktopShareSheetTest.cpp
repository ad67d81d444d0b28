// The desktop's share sheet and cache folder, and replacing a file in one piece.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/backend/desktop/services/DesktopCacheFolder.h"
#include "platform/backend/desktop/services/DesktopShareSheet.h"
#include "platform/core/ReplacedFile.h"
#include "support/TestFiles.h"

// POSIX leaves this declaration to the program. The reaping test below passes it to posix_spawnp
// so that its own child gets this process's environment.
extern char** environ;

namespace ts::test {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison against the expected text
// fails instead of throwing.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to ten seconds for `file` to appear.
bool Appears(const std::filesystem::path& file) {
    // Polls because the opener runs as a separate process and the test gets no signal when it has
    // written: 1000 rounds of 10 ms, ending at the first sighting.
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A stand-in opener that writes how many arguments it got, and the first, into "<itself>.out".
std::filesystem::path WriteOpener(const std::filesystem::path& folder) {
    const auto opener = folder / "opener";
    // The script writes to "opener.tmp" and then renames it. The rename within one folder is
    // atomic, so once "opener.out" exists it is complete and can be read at once.
    testing::WriteFile(opener, std::string("#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && "
                                           "mv \"$0.tmp\" \"$0.out\"\n"));
    ::chmod(opener.c_str(), 0700);
    return opener;
}

TEST(DesktopShareSheet, OpensTheFileWithItsPathAsTheOnlyArgument) {
    testing::ScratchFolder folder;
    const auto opener = WriteOpener(folder.Path());
    // Spaces, quotes and a semicolon: a shell would split or run them.
    const auto file = folder.Path() / "my pictures; rm -rf 'x' $HOME.jpg";
    testing::WriteFile(file, std::string("picture"));
    ShareRequest request;
    request.AddFile(file.string());
    // Given back as the player is shown it (the scratch folder may lie in the home folder).
    EXPECT_EQ(DesktopShareSheet(opener.string()).Share(request),
              PathForPeople(file.string(), std::getenv("HOME")));
    // Share returns without waiting for the opener's output, so the file has to be awaited before
    // it is read.
    ASSERT_TRUE(Appears(folder.Path() / "opener.out"));
    // The count of 1 shows that the spaces and the semicolon did not split the path. The opener
    // gets the full path, not the shortened form that Share returns for display.
    EXPECT_EQ(Read(folder.Path() / "opener.out"), "1\n" + file.string() + "\n");
}

TEST(DesktopShareSheet, IsBusyWhileItsOpenerStartsAndNoLonger) {
    testing::ScratchFolder folder;
    const auto slow = folder.Path() / "slow-opener";
    // The 0.4 seconds keep the opener alive past the check made right after Share; a script that
    // ended at once could already be gone by then.
    testing::WriteFile(slow, "#!/bin/sh\nsleep 0.4\n");
    ::chmod(slow.c_str(), 0700);
    ShareRequest request;
    request.AddFile((folder.Path() / "sharedimg.jpg").string());
    DesktopShareSheet sheet(slow.string());
    EXPECT_FALSE(sheet.Busy()) << "nothing shared yet";
    sheet.Share(request);
    EXPECT_TRUE(sheet.Busy()) << "the opener runs";
    const auto start = std::chrono::steady_clock::now();
    // The five-second bound turns an opener that never counts as ended into a failed check rather
    // than a hung test.
    while (sheet.Busy() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(sheet.Busy()) << "the opener has ended";

    // A sheet without an opener is never busy.
    DesktopShareSheet none("");
    none.Share(request);
    EXPECT_FALSE(none.Busy());
}

TEST(DesktopShareSheet, WithoutAnOpenerThePathIsStillGivenBack) {
    ShareRequest request;
    request.AddFile("/tmp/sharedimg.jpg");
    EXPECT_EQ(DesktopShareSheet("turnshard-no-such-opener").Share(request), "/tmp/sharedimg.jpg");
    EXPECT_EQ(DesktopShareSheet("").Share(request), "/tmp/sharedimg.jpg");
    // StartDetached itself reports that the program could not be started, while Share above still
    // returns the path for the same name.
    EXPECT_FALSE(StartDetached("turnshard-no-such-opener", "/tmp/sharedimg.jpg"));
    // With no file in the request there is no path to give back, hence nullopt rather than an
    // empty string.
    EXPECT_EQ(DesktopShareSheet().Share(ShareRequest()), std::nullopt);
}

TEST(DesktopShareSheet, TheHomeFolderIsShownAsATilde) {
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    // The home folder has to match up to a slash: "/home/ann" is a prefix of
    // "/home/anna/sharedimg.jpg", but the next character is "a", so that path stays whole.
    // Trailing slashes on the home folder do not count.
    const Case cases[] = {
        {"/home/ann/.cache/turnshard/sharedimg.jpg", "/home/ann", "~/.cache/turnshard/sharedimg.jpg"},
        {"/home/ann/.cache/turnshard/sharedimg.jpg", "/home/ann//", "~/.cache/turnshard/sharedimg.jpg"},
        {"/home/anna/sharedimg.jpg", "/home/ann", "/home/anna/sharedimg.jpg"},  // another folder
        {"/home/ann/", "/home/ann", "/home/ann/"},                              // no file under it
        {"/tmp/sharedimg.jpg", "/home/ann", "/tmp/sharedimg.jpg"},
        {"/tmp/sharedimg.jpg", "/", "/tmp/sharedimg.jpg"},  // a home of "/" would make every path "~"
        {"/tmp/sharedimg.jpg", "", "/tmp/sharedimg.jpg"},
        {"/home/ann/x.jpg", "home/ann", "/home/ann/x.jpg"},  // not absolute
        {"/home/ann/x.jpg", nullptr, "/home/ann/x.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathForPeople(c.path, c.home), c.shown)
            << c.path << " under " << (c.home ? c.home : "(unset)");
}

TEST(DesktopShareSheet, ReapingTheOpenerLeavesOtherChildrenAlone) {
    testing::ScratchFolder folder;
    const auto opener = WriteOpener(folder.Path());
    // The argument array holds non-const char pointers, so the name sits in a writable array
    // rather than a string literal.
    char program[] = "true";
    char* argv[] = {program, nullptr};
    pid_t own = 0;
    // This child starts before the opener and ends almost at once, so it is probably already
    // waiting to be reaped when the opener is. Reaping code that waited for any child could take
    // it.
    ASSERT_EQ(posix_spawnp(&own, program, nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(StartDetached(opener.string(), "/tmp/x.jpg"));
    ASSERT_TRUE(Appears(folder.Path() / "opener.out"));
    // The output appears just before the script exits; the pause leaves time for the opener to end
    // and be reaped before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = -1;
    // Had something else collected this child, waitpid would return -1 instead of its process id.
    EXPECT_EQ(::waitpid(own, &status, 0), own);  // still ours to reap
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DesktopCacheFolder, FollowsTheXdgRule) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::filesystem::path> folder;
    };
    // An absolute XDG path wins; unset, empty or relative, it gives way to ".cache" under the home
    // folder. If the home folder is not absolute either, there is no cache folder.
    const Case cases[] = {
        {"/xdg/cache", "/home/me", "/xdg/cache/turnshard"},
        {nullptr, "/home/me", "/home/me/.cache/turnshard"},
        {"", "/home/me", "/home/me/.cache/turnshard"},
        {"relative/cache", "/home/me", "/home/me/.cache/turnshard"},
        {nullptr, nullptr, std::nullopt},
        {"relative", "relative", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserCacheFolderFrom(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "unset");
}

TEST(DesktopCacheFolder, MakesMissingFoldersForThisUserOnly) {
    testing::ScratchFolder scratch;
    const auto folder = scratch.Path() / "cache" / "turnshard";
    DesktopCacheFolder cache(folder);
    EXPECT_EQ(cache.Path(), folder);
    // Both levels were missing, so the parent must get the private mode too, not just the last
    // folder.
    for (const auto& made : {folder, folder.parent_path()}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // Someone clears the cache: it is made again when next asked for.
    std::filesystem::remove_all(folder);
    // The same object is asked again, so it may not rely on having made the folder once.
    EXPECT_EQ(cache.Path(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A file in the way: no folder.
    testing::WriteFile(scratch.Path() / "blocked", std::string("x"));
    // "blocked" is a regular file, so no folder can be made beneath it.
    EXPECT_EQ(DesktopCacheFolder(scratch.Path() / "blocked" / "turnshard").Path(), std::nullopt);
}

TEST(WriteReplacedFile, ReplacesInOnePieceAndLeavesNothingBehind) {
    testing::ScratchFolder scratch;
    const auto file = scratch.Path() / "sharedimg.jpg";
    // The second content is far shorter than the first: writing over the old file without
    // truncating it would leave 99,998 old bytes behind the new two.
    const std::vector<std::uint8_t> first(100000, 1), second{2, 3};
    ASSERT_TRUE(WriteReplacedFile(file, first, nullptr));
    ASSERT_TRUE(WriteReplacedFile(file, second, nullptr));
    EXPECT_EQ(Read(file), std::string("\x02\x03"));
    // A default-constructed iterator marks the end, so this counts the folder's entries; a
    // leftover temporary file would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);
}

TEST(WriteReplacedFile, AFailureSaysWhyAndKeepsTheOldFile) {
    testing::ScratchFolder scratch;
    std::string why;
    EXPECT_FALSE(WriteReplacedFile(scratch.Path() / "missing" / "sharedimg.jpg", std::vector<std::uint8_t>{1},
                                   &why));
    // The parent folder does not exist, and the reason must be exactly the system's text for that
    // error.
    EXPECT_EQ(why, std::strerror(ENOENT));
    // A folder in the file's place cannot be replaced by a file: the folder stays.
    const auto taken = scratch.Path() / "taken";
    std::filesystem::create_directory(taken);
    testing::WriteFile(taken / "inside", std::string("kept"));
    // Emptied so that the next check cannot pass on the message from the first failure.
    why.clear();
    EXPECT_FALSE(WriteReplacedFile(taken, std::vector<std::uint8_t>{1}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Read(taken / "inside"), "kept");
    // Only "taken" remains: the first failure did not create "missing", and neither attempt left a
    // temporary file here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);
}

}  // namespace
}  // namespace ts::test
