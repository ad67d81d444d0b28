// The behaviour every preference store gives, checked on the in-memory and the SQLite store alike.
#include <gtest/gtest.h>

#include "platform/store/MemoryPreferenceStore.h"
#include "platform/backend/desktop/store/SqlitePreferenceStore.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

struct MemoryMaker {
    std::unique_ptr<PreferenceStore> Make() { return std::make_unique<MemoryPreferenceStore>(); }
};

struct SqliteMaker {
    test::TempFolder folder;
    std::unique_ptr<PreferenceStore> Make() { return SqlitePreferenceStore::Open(folder / "prefs.db"); }
};

template <class Maker>
class PreferenceStoreContract : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use the store without
    // checking it for null.
    void SetUp() override {
        store = maker.Make();
        ASSERT_NE(store, nullptr);
    }
    // Declared before the store, so destroyed after it: the SQLite store closes its file while its
    // temporary folder still exists.
    Maker maker;
    std::unique_ptr<PreferenceStore> store;
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
// Each test below runs once per maker, with a new fixture and so a new, empty store.
TYPED_TEST_SUITE(PreferenceStoreContract, Makers);

TYPED_TEST(PreferenceStoreContract, MissingNameIsAbsentAndReadsEmpty) {
    EXPECT_FALSE(this->store->Has("a"));
    EXPECT_EQ(this->store->Find("a"), std::nullopt);
    // GetText gives the same empty text for a missing name and for an empty value; only Has and
    // Find tell them apart.
    EXPECT_EQ(this->store->GetText("a"), "");
}

TYPED_TEST(PreferenceStoreContract, SetReplacesAndKeepsTextExactly) {
    PreferenceStore& store = *this->store;
    EXPECT_TRUE(store.SetText("a", "first"));
    EXPECT_TRUE(store.SetText("a", "second"));
    // The length is given because a plain literal would end at the embedded nul, keeping 19 of the
    // 23 bytes.
    const std::string awkward("tab\tline\nquote'\"nul\0end", 23);
    EXPECT_TRUE(store.SetText("b", awkward));
    EXPECT_TRUE(store.SetText("empty", ""));
    EXPECT_EQ(store.GetText("a"), "second");
    EXPECT_EQ(store.GetText("b"), awkward);
    EXPECT_TRUE(store.Has("empty"));
    EXPECT_EQ(store.Find("empty"), std::optional<std::string>(""));
    EXPECT_FALSE(store.Has("A"));  // names are case-sensitive
    EXPECT_FALSE(store.FirstFailure());
}

TYPED_TEST(PreferenceStoreContract, NamesThatLookLikeSqlAreJustNames) {
    PreferenceStore& store = *this->store;
    store.SetText("x' OR '1'='1", "v");
    store.SetText("keep", "k");
    // Pasted unescaped into a quoted SQL condition, this name would match every row and take
    // "keep" with it.
    store.Delete("x' OR '1'='1");
    EXPECT_FALSE(store.Has("x' OR '1'='1"));
    EXPECT_TRUE(store.Has("keep"));
}

TYPED_TEST(PreferenceStoreContract, DeleteRemovesOneAndDeleteAllRemovesEverything) {
    PreferenceStore& store = *this->store;
    store.SetText("a", "1");
    store.SetText("b", "2");
    store.SetText("c", "3");
    EXPECT_TRUE(store.Delete("b"));
    // Deleting a name that is not there counts as success. The group of writes in
    // WritesTogetherLastAllOrNone relies on this, as its last step deletes the missing "gone".
    EXPECT_TRUE(store.Delete("never-there"));
    ASSERT_EQ(store.Entries().size(), 2u);
    EXPECT_EQ(store.Entries()[0].name, "a");
    EXPECT_EQ(store.Entries()[1].name, "c");
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(store.Has("a"));
}

TYPED_TEST(PreferenceStoreContract, EntriesAreOrderedByName) {
    PreferenceStore& store = *this->store;
    // Written out of order, so a store that listed entries by insertion would give "bac".
    store.SetText("b", "2");
    store.SetText("a", "1");
    store.SetText("c", "3");
    EXPECT_TRUE(store.Save());
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name + entries[1].name + entries[2].name, "abc");
    EXPECT_EQ(entries[0].value + entries[1].value + entries[2].value, "123");
}

TYPED_TEST(PreferenceStoreContract, WritesTogetherLastAllOrNone) {
    PreferenceStore& store = *this->store;
    store.SetText("kept", "before");
    // The callback's result decides whether the group is kept. Chaining with && stops at the first
    // write that fails and returns false, which gives up the whole group.
    EXPECT_TRUE(store.WriteTogether([&] {
        return store.SetText("a", "1") && store.SetText("kept", "after") && store.Delete("gone");
    }));
    EXPECT_EQ(store.GetText("a"), "1");
    EXPECT_EQ(store.GetText("kept"), "after");

    // Given up half-way: neither the write before nor the delete is left.
    EXPECT_FALSE(store.WriteTogether([&] {
        store.SetText("b", "2");
        store.Delete("a");
        // Returning false is enough to undo the group, even though the results of both writes are
        // ignored.
        return false;
    }));
    EXPECT_FALSE(store.Has("b"));
    EXPECT_EQ(store.GetText("a"), "1");
    EXPECT_EQ(store.GetText("kept"), "after");
    // Giving up a group is the caller's choice, so it is not recorded as a store failure.
    EXPECT_FALSE(store.FirstFailure());
    // The store goes on writing on its own afterwards.
    EXPECT_TRUE(store.SetText("c", "3"));
    // The three are "a", "kept" and "c"; a leftover "b" would make four.
    EXPECT_EQ(store.Entries().size(), 3u);
}

}  // namespace
}  // namespace ts
