#pragma once
// A clean protected store for each test: singletons reset, an in-memory platform store installed with a
// fixed device id, and raw access to what the platform store holds.
#include <gtest/gtest.h>

#include "platform/core/Shared.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"

namespace ts::test {

inline constexpr const char* kDeviceId = "test-device-0001";

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::ResetAll();
        auto owned = std::make_unique<MemoryPreferenceStore>();
        store = owned.get();
        PreferencePlatform::Install(std::move(owned), kDeviceId);
    }
    void TearDown() override { Singletons::ResetAll(); }

    // The only entry of the platform store; fails the test when there is not exactly one.
    PreferenceEntry OnlyEntry() {
        const auto entries = store->Entries();
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? PreferenceEntry{} : entries.front();
    }

    MemoryPreferenceStore* store = nullptr;  // owned by PreferencePlatform until the next reset
};

}  // namespace ts::test
