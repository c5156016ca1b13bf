// The list of the files the command line names: where each step leads from
// each entry (and from a file the list does not hold), the places kept, the
// names found again and the position text.
#include "viewer/commands/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer;

namespace {

const char* const kNames[] = {"a.txt", "b.txt", "c.txt"};

void listThree() {
  startFileList();
  for (const char* name : kNames) ASSERT_TRUE(addListedFile(name));
}

// The entries a step tries, in order, until it has none left.
std::vector<uint16_t> triesOf(FileStep step) {
  std::vector<uint16_t> tries;
  for (uint16_t entry = firstTry(step); entry != kNoEntry; entry = nextTry(step, entry)) {
    tries.push_back(entry);
    if (tries.size() > 10) break;  // a step that never ends shows as too long a list
  }
  return tries;
}

TEST(FileList, EachStepTriesTheEntriesInItsDirectionFromTheOneShown) {
  const struct {
    uint16_t shown;  // kNoEntry: before any is shown
    FileStep step;
    std::vector<uint16_t> tries;
  } cases[] = {
      {kNoEntry, FileStep::Next, {0, 1, 2}},  // the start: the first that can be shown
      {kNoEntry, FileStep::Previous, {}},
      {kNoEntry, FileStep::First, {0, 1, 2}},
      {0, FileStep::Next, {1, 2}},
      {1, FileStep::Next, {2}},
      {2, FileStep::Next, {}},      // no next file after the last
      {0, FileStep::Previous, {}},  // none before the first
      {1, FileStep::Previous, {0}},
      {2, FileStep::Previous, {1, 0}},
      {2, FileStep::First, {0, 1, 2}},
      {1, FileStep::None, {}},
  };
  for (const auto& c : cases) {
    listThree();
    if (c.shown != kNoEntry) showEntry(c.shown);
    SCOPED_TRACE(testing::Message() << "shown " << c.shown << ", step " << static_cast<int>(c.step));
    EXPECT_EQ(triesOf(c.step), c.tries);
    EXPECT_EQ(shownEntry(), c.shown);  // asking moves nothing
  }
}

TEST(FileList, AFileTheListDoesNotHoldStandsRightAfterTheEntryShownBeforeIt) {
  listThree();
  showEntry(1);
  showUnlistedFile();
  EXPECT_EQ(shownEntry(), kNoEntry);
  EXPECT_EQ(triesOf(FileStep::Previous), (std::vector<uint16_t>{1, 0}));  // back to b.txt first
  EXPECT_EQ(triesOf(FileStep::Next), (std::vector<uint16_t>{2}));
  EXPECT_EQ(triesOf(FileStep::First), (std::vector<uint16_t>{0, 1, 2}));
  // Before any entry was shown, :p has nowhere to go back to.
  listThree();
  showUnlistedFile();
  EXPECT_TRUE(triesOf(FileStep::Previous).empty());
  EXPECT_EQ(triesOf(FileStep::Next), (std::vector<uint16_t>{0, 1, 2}));
}

TEST(FileList, ASingleNameAndAnEmptyListLeadNowhereButToThemselves) {
  startFileList();
  EXPECT_TRUE(triesOf(FileStep::Next).empty());
  EXPECT_TRUE(triesOf(FileStep::First).empty());
  ASSERT_TRUE(addListedFile("only.txt"));
  EXPECT_EQ(triesOf(FileStep::Next), (std::vector<uint16_t>{0}));
  showEntry(0);
  EXPECT_TRUE(triesOf(FileStep::Next).empty());
  EXPECT_TRUE(triesOf(FileStep::Previous).empty());
  EXPECT_EQ(triesOf(FileStep::First), (std::vector<uint16_t>{0}));
}

TEST(FileList, NamesAreFoundByTheirBytesAndTheListStopsWhenFull) {
  listThree();
  EXPECT_EQ(listedFileCount(), 3);
  EXPECT_STREQ(listedFileName(2), "c.txt");
  EXPECT_EQ(entryNamed("b.txt"), 1);
  EXPECT_EQ(entryNamed("B.TXT"), kNoEntry);  // the name as given, as Linux names are
  EXPECT_EQ(entryNamed("b.tx"), kNoEntry);
  startFileList();
  std::vector<std::string> names(kListRoom + 1);
  for (uint16_t i = 0; i < kListRoom; ++i) {
    names[i] = "f" + std::to_string(i);
    ASSERT_TRUE(addListedFile(names[i].c_str()));
  }
  EXPECT_FALSE(addListedFile("one.too.many"));
  EXPECT_EQ(listedFileCount(), kListRoom);
  showEntry(static_cast<uint16_t>(kListRoom - 1));
  EXPECT_TRUE(triesOf(FileStep::Next).empty());
}

TEST(FileList, EachEntryKeepsItsOwnPlaceAndANewListForgetsThem) {
  listThree();
  BrowsePlace place{};
  EXPECT_FALSE(keptPlace(0, place));
  keepPlaceOfShown(BrowsePlace{100, 100, 7, 0, 0, 80, true, false, true, {5000, 1}});  // nothing shown: kept nowhere
  EXPECT_FALSE(keptPlace(0, place));
  showEntry(0);
  keepPlaceOfShown(BrowsePlace{100, 140, 7, 2, 0, 80, true, false, true, {5000, 1}});
  showEntry(2);
  keepPlaceOfShown(BrowsePlace{900, 900, 40, 0, 16, 80, false, false, true, {7000, 2}});
  ASSERT_TRUE(keptPlace(0, place));
  EXPECT_EQ(place.rowStart, 140u);
  EXPECT_EQ(place.lineNumber, 7);
  EXPECT_EQ(place.row, 2);
  EXPECT_FALSE(keptPlace(1, place));
  ASSERT_TRUE(keptPlace(2, place));
  EXPECT_EQ(place.lineStart, 900u);
  EXPECT_EQ(place.colOffset, 16);
  EXPECT_EQ(place.stamp.size, 7000u);
  EXPECT_FALSE(keptPlace(3, place));  // beyond the list
  // A file the list does not hold keeps no place in the entry shown before.
  showEntry(1);
  showUnlistedFile();
  keepPlaceOfShown(BrowsePlace{1, 1, 1, 0, 0, 80, false, false, true, {1, 1}});
  EXPECT_FALSE(keptPlace(1, place));
  listThree();
  EXPECT_FALSE(keptPlace(0, place));
  EXPECT_FALSE(keptPlace(2, place));
}

TEST(FileList, ThePositionTextCountsFromOne) {
  listThree();
  char text[kListPositionRoom];
  const struct {
    uint16_t shown;
    const char* expected;
  } cases[] = {{0, "file 1 of 3"}, {1, "file 2 of 3"}, {2, "file 3 of 3"}};
  for (const auto& c : cases) {
    showEntry(c.shown);
    EXPECT_EQ(describeListPosition(text), std::string(c.expected).size());
    EXPECT_STREQ(text, c.expected);
  }
  startFileList();
  std::vector<std::string> names(kListRoom);
  for (uint16_t i = 0; i < kListRoom; ++i) {
    names[i] = std::to_string(i);
    ASSERT_TRUE(addListedFile(names[i].c_str()));
  }
  showEntry(static_cast<uint16_t>(kListRoom - 1));
  describeListPosition(text);
  EXPECT_EQ(std::string(text), "file " + std::to_string(kListRoom) + " of " + std::to_string(kListRoom));
}

}  // namespace
