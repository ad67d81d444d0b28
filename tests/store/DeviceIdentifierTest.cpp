/*
 * Checks how a device gets its identifier. A well-formed machine id from the first usable file is
 * turned into a keyed digest and nothing is stored; without one, a random id is kept in the data
 * folder and read back on later runs; without a folder either, the id lasts for the run. The file
 * list and the data folder are passed in, so the tests never depend on the machine they run on.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/store/DeviceIdentifier.h"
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

}  // namespace
}  // namespace ts
