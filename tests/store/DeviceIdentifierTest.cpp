#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/backend/desktop/store/DeviceIdentifier.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using std::filesystem::path;

void WriteFile(const path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The one form both kinds of id share: 32 lowercase hexadecimal digits, which is half of a SHA-256
// digest.
bool IsLowerHex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

TEST(DeviceIdentifier, IsAKeyedDigestOfTheMachineIdNeverTheIdItself) {
    // printf 'turnshard' | openssl dgst -sha256 -mac HMAC -macopt key:0123456789abcdef0123456789abcdef
    // gives 5a90eb236f0851270c1546364f93100a7cbf51dd707c7a45aee368386b30964e; the id is its first half.
    EXPECT_EQ(DeviceIdentifier::FromMachineId(kMachineId), "5a90eb236f0851270c1546364f93100a");

    test::TempFolder folder;
    WriteFile(folder / "machine-id", std::string(kMachineId) + "\n");
    const path files[] = {folder / "machine-id"};
    const std::string id = DeviceIdentifier::ForThisDevice(folder / "data", files);
    EXPECT_EQ(id, "5a90eb236f0851270c1546364f93100a");
    EXPECT_EQ(DeviceIdentifier::ForThisDevice(folder / "data", files), id);
    // An id that can be derived again at will needs no file, so none may appear.
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / DeviceIdentifier::kFileName));
    EXPECT_NE(DeviceIdentifier::FromMachineId("fedcba9876543210fedcba9876543210"), id);
}

// Valid content is exactly 32 lowercase hexadecimal digits with at most one line end after them.
// The refused cases include 31 and 33 digits, capitals, a second line and all zeros.
TEST(DeviceIdentifier, AcceptsOnlyAWellFormedMachineId) {
    struct Case {
        const char* content;
        bool valid;
    };
    const Case cases[] = {
        {"0123456789abcdef0123456789abcdef\n", true},
        {"0123456789abcdef0123456789abcdef", true},
        {"uninitialized\n", false},
        {"0123456789ABCDEF0123456789ABCDEF\n", false},
        {"0123456789abcdef0123456789abcde\n", false},
        {"0123456789abcdef0123456789abcdef0\n", false},
        {"0123456789abcdef0123456789abcdef\nmore\n", false},
        {"00000000000000000000000000000000\n", false},
        {"", false},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        WriteFile(folder / "machine-id", c.content);
        EXPECT_EQ(DeviceIdentifier::ReadMachineId(folder / "machine-id").has_value(), c.valid) << c.content;
    }
    EXPECT_FALSE(DeviceIdentifier::ReadMachineId(folder / "missing").has_value());
}

// The files are tried in order, and the result depends on the id found, not on which file held it.
TEST(DeviceIdentifier, TriesTheSecondMachineIdFileWhenTheFirstIsMissing) {
    test::TempFolder folder;
    WriteFile(folder / "dbus-id", kMachineId);
    const path files[] = {folder / "missing", folder / "dbus-id"};
    EXPECT_EQ(DeviceIdentifier::ForThisDevice(folder / "data", files),
              DeviceIdentifier::FromMachineId(kMachineId));
}

TEST(DeviceIdentifier, WithoutMachineIdKeepsARandomIdInTheDataFolder) {
    test::TempFolder folder;
    const path none[] = {folder / "missing"};
    const std::string first = DeviceIdentifier::ForThisDevice(folder / "data", none);
    EXPECT_TRUE(IsLowerHex32(first)) << first;
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / DeviceIdentifier::kFileName));
    EXPECT_EQ(DeviceIdentifier::ForThisDevice(folder / "data", none), first);  // the next run
    // Another folder stands for another device: the random id is drawn anew and not derived from
    // anything the two runs share.
    EXPECT_NE(DeviceIdentifier::ForThisDevice(folder / "other", none), first);

    // A kept file that is not an id is replaced by a new id, which is then kept.
    WriteFile(folder / "data" / DeviceIdentifier::kFileName, "tampered\n");
    const std::string replaced = DeviceIdentifier::ForThisDevice(folder / "data", none);
    EXPECT_TRUE(IsLowerHex32(replaced));
    EXPECT_EQ(DeviceIdentifier::ForThisDevice(folder / "data", none), replaced);
}

TEST(DeviceIdentifier, WithNeitherMachineIdNorFolderGivesAnIdForThisRunOnly) {
    const path none[] = {"/nonexistent/machine-id"};
    const std::string id = DeviceIdentifier::ForThisDevice(path(), none);
    EXPECT_TRUE(IsLowerHex32(id));
    // An empty folder path joined with the file name would be a relative path, so a careless write
    // would land in the working directory.
    EXPECT_FALSE(std::filesystem::exists(DeviceIdentifier::kFileName));  // nothing written where we run
}

// Something other than a regular file in the id's place is never read (a FIFO would hold the game in
// open() for good) nor followed (a link would read or replace a file outside the data folder): the
// run gets an id of its own, and the thing stays as it was.
TEST(DeviceIdentifier, AFifoOrALinkInTheIdsPlaceIsSkipped) {
    test::TempFolder folder;
    const path none[] = {folder / "missing"};
    std::filesystem::create_directories(folder / "data");
    const path kept = folder / "data" / DeviceIdentifier::kFileName;

    ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
    EXPECT_TRUE(IsLowerHex32(DeviceIdentifier::ForThisDevice(folder / "data", none)));
    EXPECT_TRUE(std::filesystem::is_fifo(kept));
    std::filesystem::remove(kept);

    WriteFile(folder / "outside", std::string(kMachineId) + "\n");
    std::filesystem::create_symlink(folder / "outside", kept);
    EXPECT_NE(DeviceIdentifier::ForThisDevice(folder / "data", none), kMachineId) << "read through the link";
    EXPECT_TRUE(std::filesystem::is_symlink(kept));

    // A machine id file that is a FIFO is passed over for the next one.
    ASSERT_EQ(::mkfifo((folder / "fifo-id").c_str(), 0600), 0);
    WriteFile(folder / "dbus-id", kMachineId);
    const path files[] = {folder / "fifo-id", folder / "dbus-id"};
    EXPECT_EQ(DeviceIdentifier::ForThisDevice(folder / "data", files),
              DeviceIdentifier::FromMachineId(kMachineId));
}

// First starts at once on a machine without a machine id keep one id between them: the one whose
// file took the name first. Each used to write its own over the others', and the saved games written
// under the lost ids became unreadable.
TEST(DeviceIdentifier, FirstStartsAtOnceAllKeepTheSameId) {
    test::TempFolder folder;
    const path none[] = {folder / "missing"};
    constexpr int kRounds = 40;
    constexpr int kStarts = 8;
    int split = 0;
    for (int round = 0; round < kRounds; ++round) {
        const path data = folder / ("data" + std::to_string(round));
        std::vector<std::string> ids(kStarts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.emplace_back([&, i] { ids[i] = DeviceIdentifier::ForThisDevice(data, none); });
        for (auto& start : starts) start.join();
        const std::set<std::string> different(ids.begin(), ids.end());
        const std::string keptNow = DeviceIdentifier::ForThisDevice(data, none);
        split += different.size() != 1 || *different.begin() != keptNow;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), 1) << "temporaries left";
    }
    EXPECT_EQ(split, 0) << "rounds out of " << kRounds << " whose starts did not all keep the kept id";
}

}  // namespace
}  // namespace ts
