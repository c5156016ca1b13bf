// The file prompt on the fake screen, keyboard and file system.
#include "viewer/commands/file_prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/commands/prompt.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

using namespace pc_keys;

constexpr uint8_t kBottom = 24;  // 0-based bottom row of 25
// The label takes 16 columns, which leaves 64 of 80 for the field and the blanks behind it, or 24
// of 40; the column numbers expected below build on this.
const std::string kLabel = "File to browse: ";

// The bottom row with each cell's attribute class: text in the bar
// attribute as is, a message in the error attribute in brackets.
std::string bottomRow() { return fake::rowText(kBottom); }

// True only when the whole bottom row has the attribute. The width is fixed at 80, so this does
// not suit the forty-column test.
bool rowInAttr(TextAttr attr) {
  for (uint16_t c = 0; c < 80; ++c)
    if (fake::cellAt(kBottom, c).attr != attr) return false;
  return true;
}

class FilePromptTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (fake::videoStarted()) StopScreen();
  }

  void SetUp() override {
    if (fake::videoStarted()) StopScreen();
    fake::resetAll();
    fake::resetScreen();
    StartScreen();
    fake::setCursor({0x26, 0x07, 0, 0});  // hidden, as the viewer keeps it
    state = ViewerState{};
    state.screenRows = 25;
    state.screenCols = 80;
    state.colours = viewer::kColourScheme;
    messages.clear();
    fake::onPause([this](uint32_t) {
      const std::string row = bottomRow();
      if (!rowInAttr(0x4F)) {
        pausesInMessage = 0;
        return;
      }
      if (messages.empty() || messages.back() != row) messages.push_back(row);
      // The message's pause has run its time: the keys typed after it.
      if (++pausesInMessage < viewer::kMessagePause) return;
      pausesInMessage = 0;
      if (!afterMessages.empty()) {
        pushKeys(afterMessages.front());
        afterMessages.erase(afterMessages.begin());
      }
    });
  }

  // Keys typed once the next message's pause is over (one entry a message).
  void typeAfterMessages(const std::vector<std::vector<Piece>>& keys) { afterMessages = keys; }

  void setFileName(const std::string& name) {
    // The strict comparison leaves room for the NUL that the copy below includes. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_LT(name.size(), sizeof state.fileName);
    std::memcpy(state.fileName, name.c_str(), name.size() + 1);
  }

  // The field as the prompt shows it while the `n`th key (from 1) is read.
  void watchField(int n, std::string& seen) {
    // The hook gets the number of keys taken before the current one, hence n - 1. That number runs
    // on over several prompts of one test. `seen` is held by reference and must outlive the
    // prompt.
    fake::onKeyTaken([n, &seen](int taken) {
      if (taken == n - 1) seen = bottomRow();
    });
  }

  static std::string message(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  static std::string prompt(const std::string& field) { return kLabel + field + std::string(64 - field.size(), ' '); }

  ViewerState state{};
  std::vector<std::string> messages;  // error rows seen during pauses
  int pausesInMessage = 0;
  std::vector<std::vector<Piece>> afterMessages;
};

// Three lines are counted although the last has no line end. The first look at the field shows it
// empty, because no file name was set before the prompt.
TEST_F(FilePromptTest, ATypedNameIsUpperCasedCheckedAndDescribed) {
  fake::addFile("README.TXT", "a\r\nb\r\nc");
  std::string first;
  watchField(1, first);
  pushKeys({"readme.txt", kEnter});
  viewer::promptForFile(state);
  EXPECT_EQ(first, prompt(""));
  EXPECT_TRUE(rowInAttr(0x70));
  EXPECT_EQ(bottomRow(), prompt("README.TXT"));
  EXPECT_EQ(state.promptKey, 13);
  EXPECT_STREQ(state.fileName, "README.TXT");
  EXPECT_STREQ(state.displayName, "README.TXT");
  EXPECT_EQ(state.totalLines, 3);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(fake::cursor().startLine & 0x20, 0x20);  // hidden again
  EXPECT_EQ(fake::keysQueued(), 0);
}

struct RejectionCase {
  const char* what;
  std::string typed;
  void (*fault)();
  std::string message;
};

void PrintTo(const RejectionCase& c, std::ostream* out) { *out << c.what; }

class FilePromptRejectionTest : public FilePromptTest, public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(FilePromptRejectionTest, RejectedNamesShowAMessageForTwoSecondsAndComeBackInTheField) {
  const RejectionCase& c = GetParam();
  fake::addFile("A.TXT", "a");
  fake::addFile("B.TXT", "b");
  setFileName("A.TXT");
  state.displayName[0] = 'A';
  state.totalLines = 1;
  c.fault();
  std::string again;
  watchField(static_cast<int>(c.typed.size()) + 4, again);
  // Clear the field, type, Enter; then (after the message) Esc.
  pushKeys({kAltC, c.typed, kEnter});
  typeAfterMessages({{kRight, kEsc}});
  viewer::promptForFile(state);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], message(c.message));
  EXPECT_EQ(fake::elapsedTicks(), 36u);
  std::string upper = c.typed;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(again, prompt(upper));  // the rejected name is in the field again
  // Esc: nothing accepted, the old name and its description stay.
  EXPECT_EQ(state.promptKey, 27);
  EXPECT_STREQ(state.fileName, "A.TXT");
  EXPECT_EQ(state.displayName[0], 'A');
  EXPECT_EQ(state.totalLines, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FilePromptRejectionTest,
    ::testing::Values(RejectionCase{"no such file", "nofile.txt", [] {}, "File not found"},
                      RejectionCase{"several matches", "*.*", [] {}, "You must type a valid file name"},
                      RejectionCase{"a DOS error", "x\\a.txt", [] { fake::failCall(fake::Call::FindFirst, 1, 3); },
                                    "Path not found"},
                      RejectionCase{"a drive that is not ready", "a:a.txt",
                                    [] { fake::raiseCriticalError(fake::Call::FindFirst, 1, 2); }, "Drive not ready"}));

// Enter on an empty field, Enter on three blanks and Down on the same blanks must all leave the
// prompt waiting, without message or pause. An empty key queue at the end shows that one call went
// through all of them.
TEST_F(FilePromptTest, AnEmptyOrBlankFieldIsNotTaken) {
  fake::addFile("A.TXT", "a");
  pushKeys({kEnter, "   ", kEnter, kDown, kAltC, "a.txt", kEnter});
  viewer::promptForFile(state);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(fake::elapsedTicks(), 0u);
  EXPECT_STREQ(state.fileName, "A.TXT");
  EXPECT_EQ(fake::keysQueued(), 0);
}

// A key pressed while the message shows (or typed ahead of it) ends the
// pause and is taken: it is not typed into the field, nor acted on.
TEST_F(FilePromptTest, AKeyDuringTheMessageEndsItsPauseAndIsNotTakenAsInput) {
  fake::addFile("AOFILE", "x");
  fake::addFile("NOFILE", "x");
  for (const Press& key : {Press{'a', 0x1E}, kEsc, kEnter}) {
    setFileName("A.TXT");
    pushKeys({kAltC, "nofilx", kEnter, key, kEnd, kBackspace, "e", kEnter});
    messages.clear();
    pausesInMessage = 0;
    const uint32_t start = fake::elapsedTicks();
    viewer::promptForFile(state);
    EXPECT_EQ(messages, std::vector<std::string>({message("File not found")})) << int(key.character);
    EXPECT_LT(fake::elapsedTicks() - start, 36u) << "the key ended the pause";
    // The field came back as it was rejected and the name was corrected:
    // neither the a, nor Esc (back to the file shown), nor Enter (the same
    // name again) was taken.
    EXPECT_EQ(state.promptKey, 13) << int(key.character);
    EXPECT_STREQ(state.fileName, "NOFILE") << int(key.character);
    EXPECT_EQ(fake::keysQueued(), 0);
  }
}

struct DisplayNameCase {
  std::string name;
  bool slash;  // "/" separates directories too
  std::string display;
};

void PrintTo(const DisplayNameCase& c, std::ostream* out) {
  *out << c.name << (c.slash ? " with / as a separator" : "");
}

class FilePromptDisplayNameTest : public FilePromptTest, public ::testing::WithParamInterface<DisplayNameCase> {};

TEST_P(FilePromptDisplayNameTest, TheDisplayNameDropsDriveAndDirectory) {
  const DisplayNameCase& c = GetParam();
  // Set before the prompt runs, since it decides whether DOCS/README.TXT is a file in a directory
  // or one plain name.
  fake::useSlashAsSeparator(c.slash);
  fake::addFile(c.name, "x\n");
  pushKeys({c.name, kEnter});
  viewer::promptForFile(state);
  EXPECT_STREQ(state.fileName, c.name.c_str());
  EXPECT_STREQ(state.displayName, c.display.c_str());
}

INSTANTIATE_TEST_SUITE_P(Names, FilePromptDisplayNameTest,
                         ::testing::Values(DisplayNameCase{"C:\\DOCS\\README.TXT", false, "README.TXT"},
                                           DisplayNameCase{"A:NOTES", false, "NOTES"},
                                           DisplayNameCase{"\\ROOT.TXT", false, "ROOT.TXT"},
                                           DisplayNameCase{"PLAIN.TXT", false, "PLAIN.TXT"},
                                           DisplayNameCase{"DOCS/README.TXT", false, "DOCS/README.TXT"},
                                           DisplayNameCase{"DOCS/README.TXT", true, "README.TXT"}));

TEST_F(FilePromptTest, AGivenNameIsCheckedWithoutTheField) {
  fake::addFile("GIVEN.TXT", "1\n2\n3\n");
  setFileName("GIVEN.TXT");
  state.acceptGivenName = true;
  pushKeys({"x"});  // not read
  viewer::promptForFile(state);
  EXPECT_FALSE(state.acceptGivenName);
  EXPECT_STREQ(state.displayName, "GIVEN.TXT");
  // The line end after the last line starts no fourth line.
  EXPECT_EQ(state.totalLines, 3);
  EXPECT_EQ(fake::keysQueued(), 1);
  EXPECT_EQ(bottomRow(), std::string(80, ' '));  // nothing drawn
}

TEST_F(FilePromptTest, AGivenNameThatFailsIsReportedAndAskedFor) {
  setFileName("MISSING.TXT");
  state.acceptGivenName = true;
  std::string field;
  watchField(1, field);
  // Enter on the name as it is: rejected again.
  typeAfterMessages({{kEnter}, {kEsc}});
  viewer::promptForFile(state);
  EXPECT_FALSE(state.acceptGivenName);
  EXPECT_EQ(messages, std::vector<std::string>({message("File not found")}));
  EXPECT_EQ(fake::elapsedTicks(), 72u);
  EXPECT_EQ(field, prompt("MISSING.TXT"));
  EXPECT_EQ(state.promptKey, 27);
}

TEST_F(FilePromptTest, APatternWithOneMatchBecomesTheRealName) {
  fake::addFile("DOCS\\A-RATHER-LONG-NAME.TXT", "1\r\n2\r\n");
  fake::addFile("DOCS\\OTHER.DOC", "x");
  const struct {
    std::string typed;
    std::string name;
  } cases[] = {
      {"docs\\*.txt", "DOCS\\A-RATHER-LONG-NAME.TXT"},
      {"docs\\a-rather-long-name.t?t", "DOCS\\A-RATHER-LONG-NAME.TXT"},
      {"docs\\*.doc", "DOCS\\OTHER.DOC"},
      {"docs\\other.doc", "DOCS\\OTHER.DOC"},
  };
  for (const auto& c : cases) {
    // The name accepted by the previous case is still in the state and comes up in the field, so
    // Alt+C clears it before the next one is typed.
    pushKeys({kAltC, c.typed, kEnter});
    viewer::promptForFile(state);
    EXPECT_STREQ(state.fileName, c.name.c_str()) << c.typed;
    EXPECT_STREQ(state.displayName, c.name.substr(5).c_str()) << c.typed;
  }
  EXPECT_EQ(state.totalLines, 1);  // OTHER.DOC, counted by its real name
  EXPECT_TRUE(messages.empty());
}

TEST_F(FilePromptTest, AResolvedNameThatWouldBeTooLongIsRefused) {
  const std::string directory(platform::kLongestFileName - 10, 'D');
  fake::addFile(directory + "\\LONGER-THAN-TEN.TXT", "x");
  const std::string typed = directory + "\\*.TXT";  // 64 characters, within the limit
  ASSERT_LE(typed.size(), static_cast<size_t>(platform::kLongestFileName));
  state.acceptGivenName = true;
  setFileName(typed);
  typeAfterMessages({{kEsc}});
  viewer::promptForFile(state);
  EXPECT_EQ(messages, std::vector<std::string>({message("Bad filename")}));
  EXPECT_EQ(state.promptKey, 27);
}

// A name of 64 characters, more than the field's 60, given before the
// prompt; B.TXT is there to be typed instead.
const std::string kLongName = "C:\\" + std::string(43, 'D') + "\\SUBDIR\\README.TXT";

class FilePromptLongNameTest : public FilePromptTest {
 protected:
  void SetUp() override {
    // The base SetUp() has to come first: it resets the fakes, which would drop the files added
    // below.
    FilePromptTest::SetUp();
    ASSERT_EQ(kLongName.size(), 64u);
    fake::addFile(kLongName, "1\n2\n");
    fake::addFile("B.TXT", "b\n");
    setFileName(kLongName);
  }
};

struct LongNameCase {
  const char* what;
  std::vector<Piece> keys;
  std::string accepted;
};

void PrintTo(const LongNameCase& c, std::ostream* out) { *out << c.what; }

class FilePromptLongNameKeysTest : public FilePromptLongNameTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(FilePromptLongNameKeysTest, ANameLongerThanTheFieldIsShownByItsEndAndKeptWhole) {
  const LongNameCase& c = GetParam();
  std::string field;
  watchField(1, field);
  pushKeys(c.keys);
  viewer::promptForFile(state);
  // The mark and the last 59 characters fill the 60 cells of the field; four blanks then complete
  // the 64 columns behind the label. The mark is for display only and must not get into the
  // accepted name.
  const std::string shown = "\xAE" + kLongName.substr(kLongName.size() - 59);
  EXPECT_EQ(field, kLabel + shown + std::string(4, ' '));
  EXPECT_STREQ(state.fileName, c.accepted.c_str());
  EXPECT_TRUE(messages.empty());
}

// The first three cases end with the field as it was shown, so the whole name must be kept and not
// the shortened text; the last replaces it with a name that fits.
INSTANTIATE_TEST_SUITE_P(Keys, FilePromptLongNameKeysTest,
                         ::testing::Values(LongNameCase{"Enter at once", {kEnter}, kLongName},
                                           LongNameCase{"another key that ends the edit", {kDown}, kLongName},
                                           LongNameCase{
                                               "changed, then restored with Alt+R", {"xy", kAltR, kEnter}, kLongName},
                                           LongNameCase{"cleared and typed anew", {kAltC, "b.txt", kEnter}, "B.TXT"}));

// Changed in place, the field is the name typed, mark and all: it names no
// file and is refused; Esc then keeps the long name.
TEST_F(FilePromptLongNameTest, ALongNameChangedInPlaceIsRefusedAndEscKeepsIt) {
  pushKeys({kRight, "q", kEnter});
  typeAfterMessages({{kEsc}});
  viewer::promptForFile(state);
  EXPECT_EQ(messages, std::vector<std::string>({message("File not found")}));
  EXPECT_STREQ(state.fileName, kLongName.c_str());
}

// The search accepts the name before the first read fails with code 5, which the code table turns
// into 75. A count of -1 marks the failure, and the error word survives because the prompt starts
// no further file operation that would clear it.
TEST_F(FilePromptTest, AFailedLineCountIsNotARejection) {
  fake::addFile("A.TXT", std::string(5000, 'x'));
  fake::failCall(fake::Call::Read, 1, 5);
  pushKeys({"a.txt", kEnter});
  viewer::promptForFile(state);
  EXPECT_STREQ(state.fileName, "A.TXT");
  EXPECT_EQ(state.totalLines, -1);
  EXPECT_TRUE(dosErrorOccurred());  // left for the DOS error notice
  EXPECT_EQ(dosErrorNumber(), 75);
  EXPECT_TRUE(messages.empty());
}

TEST_F(FilePromptTest, AnEditEndedWithCtrlAIsResumedByTheNextPrompt) {
  fake::addFile("AB", "x");
  pushKeys({"ab", kCtrlA});
  viewer::promptForFile(state);
  EXPECT_EQ(state.promptKey, 1);
  EXPECT_STREQ(state.fileName, "AB");
  // Esc is the only key of the second prompt, so the last cursor recorded is the place where that
  // prompt opened: the 16 columns of the label plus the two characters typed before.
  pushKeys({kEsc});
  viewer::promptForFile(state);
  // The second prompt went on where the first left the cursor.
  EXPECT_EQ(fake::cursorsAtKeys().back().column, 16 + 2);
}

}  // namespace

namespace {

// A name exactly as long as the field (60 characters, 24 on 40 columns)
// shows whole, without the mark; one character more is cut with it.
TEST_F(FilePromptTest, ANameAsLongAsTheFieldShowsWholeWithoutTheMark) {
  for (const uint16_t columns : {80, 40}) {
    StopScreen();
    fake::resetScreen(25, columns);
    StartScreen();
    state.screenCols = columns;
    const size_t width = columns == 80 ? 60 : 24;
    for (const size_t length : {width, width + 1}) {
      const std::string name = std::string(length - 4, 'N') + ".TXT";
      fake::addFile(name, "x\n");
      setFileName(name);
      std::string field;
      watchField(static_cast<int>(fake::cursorsAtKeys().size()) + 1, field);
      pushKeys({kEnter});
      viewer::promptForFile(state);
      const std::string shown = length == width ? name : "\xAE" + name.substr(name.size() - (width - 1));
      EXPECT_EQ(field.substr(0, 16 + width), kLabel + shown) << columns << " columns, " << length;
      EXPECT_STREQ(state.fileName, name.c_str());
    }
  }
}

TEST_F(FilePromptTest, OnAFortyColumnScreenTheFieldEndsAtTheLastColumn) {
  // The base SetUp() has already started an 80-column screen, so it is stopped and started again
  // at the new size. The state holds its own column count and has to be changed along with it.
  StopScreen();
  fake::resetScreen(25, 40);
  StartScreen();
  state.screenCols = 40;
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT";  // 30 characters, the field has 24
  fake::addFile(name, "x\n");
  fake::addFile("A.TXT", "a\n");
  const struct {
    std::vector<Piece> keys;
    std::string accepted;
  } cases[] = {
      {{kEnter}, name}, {{kAltC, "a.txt", kEnter}, "A.TXT"},  // nothing of the old name is left behind the field
  };
  for (const auto& c : cases) {
    setFileName(name);
    std::string field;
    // Keys are counted over the whole test, so the first key of this pass is one more than the
    // number read so far: 1 in the first pass, 2 in the second.
    watchField(static_cast<int>(fake::cursorsAtKeys().size()) + 1, field);
    pushKeys(c.keys);
    viewer::promptForFile(state);
    // Label, mark and the last 23 characters make 16 + 1 + 23 = 40, the full row. It is put
    // together here because prompt() pads for 80 columns.
    EXPECT_EQ(field, kLabel + "\xAE" + name.substr(name.size() - 23)) << c.accepted;
    EXPECT_STREQ(state.fileName, c.accepted.c_str());
    EXPECT_EQ(fake::writesOutsideScreen(), 0);
  }
}

}  // namespace
