// The other file of SingletonTwinsTest.cpp: a Twin of its own, with another first value.
#include "platform/core/Shared.h"

namespace ts {

namespace {

struct Twin {
    int value = 2;
};

}  // namespace

int& OtherFilesTwinValue() {
    return Singletons::Get<Twin>().value;
}

}  // namespace ts
