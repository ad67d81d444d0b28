// The values a scene dump writes read back through the loader's readers as the same values, bit for
// bit: a dump loaded again is the scene it was taken from.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/SceneValues.h"

namespace ts {
namespace {

using scenejson::Json;
using scenejson::Read;
using scenejson::Write;

// Written, printed as a file holds it, parsed back as the loader parses it.
template <class T>
Json Reread(const T& value) {
    // Going through text tests the printed digits as well: handing the Json value straight to Read
    // would skip the step where a float could lose precision.
    return Json::parse(Write(value).dump());
}

// Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal.
std::uint32_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

TEST(SceneValues, FloatsReadBackToTheSameBits) {
    // The values are chosen to strain the printing: fractions with no exact binary form, very
    // large and very small numbers, and the smallest normal float. Floats hold every whole number
    // only up to 2^24 = 16777216, so the literal 16777217.0f is already stored as 16777216, and
    // that is what must come back.
    const float cases[] = {0.0f,       0.1f,  -0.1f,      1.0f / 3.0f,
                           29.999998f, 1e-7f, -1e-30f,    1e15f,
                           3e38f,      -2.5f, 123456.78f, std::numeric_limits<float>::min(),
                           16777217.0f};
    for (const float value : cases) {
        // No case is -1, so a Read that reported success without storing anything would fail the
        // comparison.
        float read = -1;
        const auto problem = Read(Reread(value), read);
        ASSERT_FALSE(problem) << value << ": " << problem->what;
        EXPECT_EQ(Bits(read), Bits(value)) << value << " came back as " << read;
    }
}

TEST(SceneValues, VectorsAndColoursReadBackAsWritten) {
    const Vec2 v2(0.1f, -7.25f);
    const Vec3 v3(1e-6f, 2.0f / 3.0f, -1e20f);
    // The parts stay within 0 to 1, both ends included, because the reader refuses a colour
    // outside that range.
    const Color colour{0.0f, 0.2f, 1.0f, 0.333f};
    Vec2 r2;
    Vec3 r3;
    Color rc;
    // Read returns a problem, or nothing when it succeeds, so false is the good outcome.
    ASSERT_FALSE(Read(Reread(v2), r2));
    ASSERT_FALSE(Read(Reread(v3), r3));
    ASSERT_FALSE(Read(Reread(colour), rc));
    EXPECT_EQ(r2, v2);
    EXPECT_EQ(r3, v3);
    EXPECT_EQ(rc, colour);
}

TEST(SceneValues, CurvesReadBackKeyForKeyStepsIncluded) {
    const float inf = std::numeric_limits<float>::infinity();
    // The middle key has one tangent of plus infinity and one of minus infinity. JSON has no
    // number for either, so the written form must carry the sign as well.
    const AnimationCurve curve({{0, 0, 0, 1.5f}, {0.25f, 0.1f, inf, -inf}, {1, 1, -0.3f, 0}});
    AnimationCurve read;
    const auto problem = Read(Reread(curve), read);
    ASSERT_FALSE(problem) << problem->what;
    // A fatal check, because the loop below indexes both curves by the first one's size.
    ASSERT_EQ(read.Keys().size(), curve.Keys().size());
    for (std::size_t i = 0; i < curve.Keys().size(); ++i) {
        const Keyframe& a = curve.Keys()[i];
        const Keyframe& b = read.Keys()[i];
        EXPECT_EQ(Bits(b.time), Bits(a.time)) << i;
        EXPECT_EQ(Bits(b.value), Bits(a.value)) << i;
        EXPECT_EQ(Bits(b.inTangent), Bits(a.inTangent)) << i;
        EXPECT_EQ(Bits(b.outTangent), Bits(a.outTangent)) << i;
    }
}

// Reading is all or nothing. In [1, "two", 3] the first part is good, yet the vector's x must
// still be 7 afterwards. The place is a path into the value with indexes from 0, so "/1" is the
// second part, and an empty path means the value as a whole, as for a list that is too short. 1e39
// is a valid JSON number but lies above the largest float, about 3.4e38.
TEST(SceneValues, AValueOfTheWrongShapeLeavesTheTargetAndSaysWhere) {
    struct Case {
        const char* name;
        const char* json;
        std::string where;
        std::string what;
    };
    const Case cases[] = {
        {"a colour part above 1", "[0, 0.5, 1.5, 1]", "/2", "a colour's parts lie from 0 to 1"},
        {"a string in a vector", "[1, \"two\", 3]", "/1", "expected a number, found a string"},
        {"a short vector", "[1, 2]", "", "expected [x, y, z], found a list of 2"},
        {"a number beyond a float", "[1, 1e39, 0]", "/1", "the number is out of range"},
    };
    for (const Case& c : cases) {
        Vec3 vector(7, 8, 9);
        Color colour{0.5f, 0.5f, 0.5f, 0.5f};
        // The name picks the reader: a case whose name starts with "a colour" is read as a Color,
        // any other as a Vec3. A new case has to be named accordingly.
        const bool isColour = std::string(c.name).starts_with("a colour");
        const auto problem = isColour ? Read(Json::parse(c.json), colour) : Read(Json::parse(c.json), vector);
        ASSERT_TRUE(problem) << c.name;
        EXPECT_EQ(problem->where, c.where) << c.name;
        EXPECT_EQ(problem->what, c.what) << c.name;
        EXPECT_EQ(vector, Vec3(7, 8, 9)) << c.name;
        EXPECT_EQ(colour, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << c.name;
    }
}

}  // namespace
}  // namespace ts
