// The sound dialog shows the offered value nearest to the stored one.
#include "dialogs/zmNearestEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(NearestEntry, SmallestDifferenceWinsAndTheFirstEntryWinsATie) {
  const std::vector<int32_t> rates{8000, 11025, 22050, 44100, 48000};
  const std::vector<int32_t> sizes{8, 16};
  struct Case {
    const std::vector<int32_t>* values;
    int32_t value;
    int expected;
  };
  const Case cases[] = {
      {&rates, 44100, 3},
      {&rates, 44000, 3},  // a little below 44100
      {&rates, 30000, 2},  // 7950 from 22050, 14100 from 44100
      {&rates, 46050, 3},  // 1950 from both: the first
      {&rates, 0, 0},
      {&rates, std::numeric_limits<int32_t>::max(), 4},
      {&rates, std::numeric_limits<int32_t>::min(), 0},
      {&sizes, 12, 0},  // 4 from both: the first
      {&sizes, 13, 1},
      {&sizes, 16, 1},
      {&sizes, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zmNearestEntry(*c.values, c.value), c.expected) << c.value;
}

TEST(NearestEntry, AnEmptyListGivesEntryZero) { EXPECT_EQ(zmNearestEntry({}, 44100), 0); }

}  // namespace
