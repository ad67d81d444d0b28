// A write that has returned survives the game being killed: a child process writes a stream of values
// through the real store and reports each returned write over a pipe; the parent kills it mid-stream
// with SIGKILL and then finds every reported write in the file, and the file sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Shared.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/backend/desktop/store/SqliteHandle.h"
#include "platform/backend/desktop/store/SqlitePreferenceStore.h"
#include "save/PrefsFixture.h"
#include "save/SPlayerPrefs.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

// Kills and reaps the child however the test ends.
class Child {
public:
    explicit Child(pid_t pid) : pid(pid) {}
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // SIGKILL now; gives the wait status.
    int Kill() {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

private:
    pid_t pid;
};

[[noreturn]] void WriteForever(const std::filesystem::path& folder, int report, std::int32_t first) {
    Singletons::ResetAll();
    if (!PreferencePlatform::InstallUserStore(folder, test::kDeviceId).lasting) _exit(3);
    for (std::int32_t i = first;; ++i) {
        SPlayerPrefs::SetInt("Write_" + std::to_string(i), i);
        SPlayerPrefs::SetInt("Last", i);
        if (write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

bool ReadReport(int fd, std::int32_t& value) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = read(fd, bytes + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteDb db(raw);
    std::string result;
    sqlite3_exec(
        raw, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    return result;
}

TEST(StoreDurability, EveryReturnedWriteSurvivesSigkill) {
    test::TempFolder folder;
    std::int32_t next = 0;
    // Three runs on the same file, each killed after a different number of writes; the later runs also
    // start from the log that a killed run left behind.
    for (std::int32_t killAfter : {40, 400, 1500}) {
        SCOPED_TRACE(killAfter);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteForever(folder.Path(), fds[1], next);
        }
        close(fds[1]);
        Child child(pid);

        std::int32_t reported = -1;
        std::int32_t value = 0;
        while (reported < next + killAfter && ReadReport(fds[0], value)) reported = value;
        const int status = child.Kill();
        // Reports already in the pipe were sent after their write returned: they count too.
        while (ReadReport(fds[0], value)) reported = value;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own: " << status;
        ASSERT_GE(reported, next + killAfter);

        Singletons::ResetAll();
        const auto opened = PreferencePlatform::InstallUserStore(folder.Path(), test::kDeviceId);
        ASSERT_TRUE(opened.lasting);
        EXPECT_TRUE(opened.movedAside.empty());
        int missing = 0;
        for (std::int32_t i = 0; i <= reported; ++i)
            missing += SPlayerPrefs::GetInt("Write_" + std::to_string(i), -1) != i;
        EXPECT_EQ(missing, 0) << "of " << reported + 1 << " returned writes";
        EXPECT_GE(SPlayerPrefs::GetInt("Last", -1), reported);
        Singletons::ResetAll();  // close before checking, as the next run would find it
        EXPECT_EQ(IntegrityCheck(folder / SqlitePreferenceStore::kFileName), "ok");
        next = reported + 1;
    }
}

}  // namespace
}  // namespace ts
