// "&Remove dir..." takes the picked entries out from the highest index down,
// swapping each with the last entry still kept.
#include "dialogs/zmRemoveSelected.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RemoveSelected, PickedEntriesSwapWithTheLastKeptAndTheTailIsCut) {
  struct Case {
    std::vector<int> picked;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{1}, {"a", "e", "c", "d"}},     // b swaps with e
      {{1, 3}, {"a", "e", "c"}},       // d swaps with e, then b with the new last (e)
      {{3, 1}, {"a", "e", "c"}},       // the order picked does not matter
      {{4}, {"a", "b", "c", "d"}},     // the last one only needs cutting
      {{0, 4}, {"d", "b", "c"}},
      {{0, 1, 2, 3, 4}, {}},
      {{}, {"a", "b", "c", "d", "e"}},
      {{2, 2, -1, 5, 99}, {"a", "b", "e", "d"}},  // repeats and wild indices ignored
  };
  for (const Case& c : cases) {
    std::vector<std::string> list{"a", "b", "c", "d", "e"};
    zmRemoveSelected(list, c.picked);
    EXPECT_EQ(list, c.expected) << ::testing::PrintToString(c.picked);
  }
}

}  // namespace
