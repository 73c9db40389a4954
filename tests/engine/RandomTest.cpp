// The seeded generator, the entropy source and identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>
#include <vector>

#include "engine/Random.h"

using engine::Entropy;
using engine::Random;
using engine::Uuid;

namespace {

// The entropy source is global; leave it as the game finds it.
class EntropyTest : public ::testing::Test {
 protected:
  // gtest runs this even after an ASSERT has cut the test short, so a fixed seed cannot leak into
  // later tests.
  void TearDown() override { Entropy::UseSystem(); }
};

TEST(RandomTest, ValueStaysInTheClosedUnitRange) {
  Random::InitState(1234);
  // Each bound starts at the opposite end of the range, so the draws have to pull them apart. A
  // generator stuck around 0.5 would pass the range checks in the loop but fail the two after it.
  float lo = 1.f, hi = 0.f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

TEST(RandomTest, IntRangeExcludesItsUpperEndAndReachesEveryValue) {
  struct Case {
    int min, max;
  };
  // The upper end is excluded, so {0, 1} can yield just 0 and {10, 12} yields 10 or 11. The last
  // two cases press against the limits of int.
  const Case cases[] = {{0, 1}, {0, 7}, {-3, 3}, {10, 12}, {INT_MIN, INT_MIN + 4}, {INT_MAX - 4, INT_MAX}};
  Random::InitState(99);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // The set must hold max - min different values: {-3, 3} gives 6, from -3 to 2. With at most 7
    // values per case, 2000 draws leave practically no chance of missing one.
    EXPECT_EQ(seen.size(), static_cast<size_t>(static_cast<long long>(c.max) - c.min)) << c.min << ".." << c.max;
  }
  // The widest range still stays inside.
  for (int i = 0; i < 1000; ++i) {
    // The width here is 4294967295, which does not fit in an int. The lower end needs no check,
    // since no int lies below INT_MIN.
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, EmptyOrReversedRangeGivesMin) {
  // No seed is set, because the answer must not depend on the generator's state. Min wins even
  // when it is the larger number: {0, -10} gives 0.
  const int cases[][2] = {{5, 5}, {5, 4}, {0, -10}, {INT_MAX, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(Random::Range(c[0], c[1]), c[0]) << c[0] << ".." << c[1];
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
  Random::InitState(5);
  for (int i = 0; i < 5000; ++i) {
    // Float arguments choose the other overload, where the upper end is allowed, unlike the int
    // one.
    const float v = Random::Range(-2.5f, 4.f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 4.f);
  }
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  // Reseeds, then mixes three kinds of draw, so the comparison covers their interleaving and not
  // just one kind.
  auto draw = [](int32_t seed) {
    Random::InitState(seed);
    std::vector<uint64_t> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(Random::NextUInt());
      out.push_back(static_cast<uint64_t>(Random::Range(0, 1000)));
      // The scaling keeps about six digits of the draw; casting a value between 0 and 1 directly
      // would give 0 nearly every time.
      out.push_back(static_cast<uint64_t>(Random::value() * 1e6f));
    }
    return out;
  };
  for (int32_t seed : {0, 1, -1, 42, INT32_MIN}) {
    EXPECT_EQ(draw(seed), draw(seed)) << seed;
  }
  EXPECT_NE(draw(1), draw(2));
}

TEST_F(EntropyTest, FixedSeedGivesTheSameUuids) {
  // Setting the seed restarts the sequence. The braces evaluate from left to right, so a[0] is the
  // first identifier drawn after the seed and a[1] the second.
  auto make = [](uint64_t seed) {
    Entropy::SetFixedSeed(seed);
    return std::vector<std::string>{Uuid::New().ToString(), Uuid::New().ToString()};
  };
  const auto a = make(7);
  EXPECT_TRUE(Entropy::IsFixed());
  EXPECT_EQ(a, make(7));
  EXPECT_NE(a[0], a[1]);
  EXPECT_NE(a, make(8));
}

TEST_F(EntropyTest, UuidTextIsVersionFourInTheUsualForm) {
  for (bool fixed : {true, false}) {
    if (fixed)
      Entropy::SetFixedSeed(123);
    else
      Entropy::UseSystem();
    // The set is new for each source, so the count of 200 below demands distinct identifiers from
    // the fixed source as well as from the system one.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
      const std::string s = Uuid::New().ToString();
      ASSERT_EQ(s.size(), 36u) << s;
      for (size_t k = 0; k < s.size(); ++k) {
        if (k == 8 || k == 13 || k == 18 || k == 23) {
          ASSERT_EQ(s[k], '-') << s;
        } else {
          ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(s[k])) &&
                      !std::isupper(static_cast<unsigned char>(s[k])))
              << s;
        }
      }
      // With the dashes counted, index 14 opens the third group and holds the version, and index
      // 19 opens the fourth and holds the variant, whose two top bits 10 allow just 8, 9, a or b.
      EXPECT_EQ(s[14], '4') << s;
      EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos) << s;
      seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
  }
}

TEST(UuidTest, HashCodeCombinesTheFourWords) {
  Uuid u;
  EXPECT_EQ(u.HashCode(), 0);
  // Bytes 1 to 16 are all different, so a wrong byte order inside a word shows up. The four words
  // below combine to 0x10000000.
  for (size_t i = 0; i < 16; ++i) u.bytes[i] = static_cast<uint8_t>(i + 1);
  // Words (little end first): 0x04030201 ^ 0x08070605 ^ 0x0c0b0a09 ^ 0x100f0e0d.
  EXPECT_EQ(u.HashCode(), static_cast<int32_t>(0x04030201u ^ 0x08070605u ^ 0x0c0b0a09u ^ 0x100f0e0du));
  // The text prints the bytes in array order, so it opens with 01020304, while the first hash word
  // built from those same bytes is 0x04030201.
  EXPECT_EQ(u.ToString(), "01020304-0506-0708-090a-0b0c0d0e0f10");
}

}  // namespace
