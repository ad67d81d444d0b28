// Two files, this one and SingletonTwinsOther.cpp, each keep a singleton of a type named Twin in an
// unnamed namespace, as the preference platform and the services do with their `Installed`: each file
// must get its own.
#include <gtest/gtest.h>

#include "platform/core/Shared.h"

namespace ts {

int& OtherFilesTwinValue();  // SingletonTwinsOther.cpp: its own Twin, made with 2

namespace {

struct Twin {
    int value = 1;
};

TEST(Singletons, SameNamedTypesOfTwoFilesAreTwoSingletons) {
    Singletons::ResetAll();
    int& mine = Singletons::Get<Twin>().value;
    int& other = OtherFilesTwinValue();
    EXPECT_NE(&mine, &other);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(other, 2);
    other = 7;
    EXPECT_EQ(Singletons::Get<Twin>().value, 1);
    Singletons::ResetAll();
    EXPECT_EQ(OtherFilesTwinValue(), 2);
    Singletons::ResetAll();
}

}  // namespace
}  // namespace ts
