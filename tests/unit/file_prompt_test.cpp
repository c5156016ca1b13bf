// The file prompt on the fake screen, keyboard and file system.
#include "viewer/file_prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "viewer/screen.h"

using namespace viewer;

namespace {

constexpr uint8_t kBottom = 24;  // 0-based bottom row of 25
const std::string kLabel = "File to browse: ";

struct K {
  uint8_t character;
  uint8_t scan;
};
constexpr K kEnter{13, 28};
constexpr K kEsc{27, 1};
constexpr K kCtrlA{1, 30};
constexpr K kRight{0, 77};
constexpr K kAltC{0, 46};
constexpr K kAltR{0, 19};
constexpr K kDown{0, 80};

struct Piece {
  Piece(const char* typedText) : text(typedText), isText(true) {}
  Piece(const std::string& typedText) : text(typedText), isText(true) {}
  Piece(K k) : key(k), isText(false) {}
  std::string text;
  K key{};
  bool isText;
};

void pushKeys(std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    if (piece.isText) {
      for (char c : piece.text) fake::pushKey(static_cast<uint8_t>(c), 0);
    } else {
      fake::pushKey(piece.key.character, piece.key.scan);
    }
  }
}

// The bottom row with each cell's attribute class: text in the bar
// attribute as is, a message in the error attribute in brackets.
std::string bottomRow() { return fake::rowText(kBottom); }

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
    state.colors = viewer::kColourScheme;
    messages.clear();
    fake::onPause([this](uint32_t) {
      const std::string row = bottomRow();
      if (rowInAttr(0x4F) && (messages.empty() || messages.back() != row)) messages.push_back(row);
    });
  }

  void setFileName(const std::string& name) {
    ASSERT_LT(name.size(), sizeof state.fileName);
    std::memcpy(state.fileName, name.c_str(), name.size() + 1);
  }

  // The field as the prompt shows it while the `n`th key (from 1) is read.
  void watchField(int n, std::string& seen) {
    fake::onKeyTaken([n, &seen](int taken) {
      if (taken == n - 1) seen = bottomRow();
    });
  }

  static std::string message(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  static std::string prompt(const std::string& field) { return kLabel + field + std::string(64 - field.size(), ' '); }

  ViewerState state{};
  std::vector<std::string> messages;  // error rows seen during pauses
};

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

TEST_F(FilePromptTest, RejectedNamesShowAMessageForTwoSecondsAndComeBackInTheField) {
  fake::addFile("A.TXT", "a");
  fake::addFile("B.TXT", "b");
  const struct {
    const char* what;
    std::string typed;
    void (*fault)();
    std::string message;
  } cases[] = {
      {"no such file", "nofile.txt", [] {}, "File not found"},
      {"several matches", "*.*", [] {}, "You must type a valid file name"},
      {"a DOS error", "x\\a.txt", [] { fake::failCall(fake::Call::FindFirst, 1, 3); }, "Path not found"},
      {"a drive that is not ready", "a:a.txt", [] { fake::raiseCriticalError(fake::Call::FindFirst, 1, 2); },
       "Drive not ready"},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::addFile("A.TXT", "a");
    fake::addFile("B.TXT", "b");
    setFileName("A.TXT");
    state.displayName[0] = 'A';
    state.totalLines = 1;
    c.fault();
    std::string again;
    watchField(static_cast<int>(c.typed.size()) + 4, again);
    // Clear the field, type, Enter; then (after the message) Esc.
    pushKeys({kAltC, c.typed, kEnter, kRight, kEsc});
    viewer::promptForFile(state);
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0], message(c.message)) << c.what;
    EXPECT_EQ(fake::elapsedTicks(), 36u) << c.what;
    std::string upper = c.typed;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(again, prompt(upper)) << c.what;  // the rejected name is in the field again
    // Esc: nothing accepted, the old name and its description stay.
    EXPECT_EQ(state.promptKey, 27) << c.what;
    EXPECT_STREQ(state.fileName, "A.TXT") << c.what;
    EXPECT_EQ(state.displayName[0], 'A') << c.what;
    EXPECT_EQ(state.totalLines, 1) << c.what;
  }
}

TEST_F(FilePromptTest, AnEmptyOrBlankFieldIsNotTaken) {
  fake::addFile("A.TXT", "a");
  pushKeys({kEnter, "   ", kEnter, kDown, kAltC, "a.txt", kEnter});
  viewer::promptForFile(state);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(fake::elapsedTicks(), 0u);
  EXPECT_STREQ(state.fileName, "A.TXT");
  EXPECT_EQ(fake::keysQueued(), 0);
}

TEST_F(FilePromptTest, KeysTypedDuringTheMessageReachTheFieldAfterIt) {
  fake::addFile("AOFILE", "x");
  pushKeys({"nofile", kEnter, "a", kEnter});  // all queued before the pause
  viewer::promptForFile(state);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_STREQ(state.fileName, "AOFILE");  // the A overwrote the N of the rejected name
}

TEST_F(FilePromptTest, TheDisplayNameDropsDriveAndDirectory) {
  const struct {
    std::string name;
    bool slash;
    std::string display;
  } cases[] = {
      {"C:\\DOCS\\README.TXT", false, "README.TXT"},
      {"A:NOTES", false, "NOTES"},
      {"\\ROOT.TXT", false, "ROOT.TXT"},
      {"PLAIN.TXT", false, "PLAIN.TXT"},
      {"DOCS/README.TXT", false, "DOCS/README.TXT"},
      {"DOCS/README.TXT", true, "README.TXT"},
  };
  for (const auto& c : cases) {
    SetUp();
    fake::useSlashAsSeparator(c.slash);
    fake::addFile(c.name, "x\n");
    pushKeys({c.name, kEnter});
    viewer::promptForFile(state);
    EXPECT_STREQ(state.fileName, c.name.c_str());
    EXPECT_STREQ(state.displayName, c.display.c_str()) << c.name;
  }
}

TEST_F(FilePromptTest, AGivenNameIsCheckedWithoutTheField) {
  fake::addFile("GIVEN.TXT", "1\n2\n3\n");
  setFileName("GIVEN.TXT");
  state.acceptGivenName = true;
  pushKeys({"x"});  // not read
  viewer::promptForFile(state);
  EXPECT_FALSE(state.acceptGivenName);
  EXPECT_STREQ(state.displayName, "GIVEN.TXT");
  EXPECT_EQ(state.totalLines, 3);
  EXPECT_EQ(fake::keysQueued(), 1);
  EXPECT_EQ(bottomRow(), std::string(80, ' '));  // nothing drawn
}

TEST_F(FilePromptTest, AGivenNameThatFailsIsReportedAndAskedFor) {
  setFileName("MISSING.TXT");
  state.acceptGivenName = true;
  std::string field;
  watchField(1, field);
  pushKeys({kEnter, kEsc});  // Enter on the name as it is: rejected again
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
  pushKeys({kEsc});
  viewer::promptForFile(state);
  EXPECT_EQ(messages, std::vector<std::string>({message("Bad filename")}));
  EXPECT_EQ(state.promptKey, 27);
}

TEST_F(FilePromptTest, ANameLongerThanTheFieldIsShownByItsEndAndKeptWhole) {
  // 64 characters: more than the field's 60.
  const std::string name = "C:\\" + std::string(43, 'D') + "\\SUBDIR\\README.TXT";
  ASSERT_EQ(name.size(), 64u);
  const auto addFiles = [&name] {
    fake::addFile(name, "1\n2\n");
    fake::addFile("B.TXT", "b\n");
  };
  const std::string shown = "\xAE" + name.substr(name.size() - 59);
  const struct {
    const char* what;
    std::initializer_list<Piece> keys;
    std::string accepted;
  } cases[] = {
      {"Enter at once", {kEnter}, name},
      {"another key that ends the edit", {kDown}, name},
      {"changed, then restored with Alt+R", {"xy", kAltR, kEnter}, name},
      {"cleared and typed anew", {kAltC, "b.txt", kEnter}, "B.TXT"},
  };
  for (const auto& c : cases) {
    SetUp();
    addFiles();
    setFileName(name);
    std::string field;
    watchField(1, field);
    pushKeys(c.keys);
    viewer::promptForFile(state);
    EXPECT_EQ(field, kLabel + shown + std::string(4, ' ')) << c.what;
    EXPECT_STREQ(state.fileName, c.accepted.c_str()) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what;
  }
  // Changed in place, the field is the name typed, mark and all: it names
  // no file and is refused; Esc then keeps the long name.
  SetUp();
  addFiles();
  setFileName(name);
  pushKeys({kRight, "q", kEnter, kEsc});
  viewer::promptForFile(state);
  EXPECT_EQ(messages, std::vector<std::string>({message("File not found")}));
  EXPECT_STREQ(state.fileName, name.c_str());
}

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
  pushKeys({kEsc});
  viewer::promptForFile(state);
  // The second prompt went on where the first left the cursor.
  EXPECT_EQ(fake::cursorsAtKeys().back().column, 16 + 2);
}

}  // namespace

namespace {

TEST_F(FilePromptTest, OnAFortyColumnScreenTheFieldEndsAtTheLastColumn) {
  StopScreen();
  fake::resetScreen(25, 40);
  StartScreen();
  state.screenCols = 40;
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT";  // 30 characters, the field has 24
  fake::addFile(name, "x\n");
  fake::addFile("A.TXT", "a\n");
  const struct {
    std::initializer_list<Piece> keys;
    std::string accepted;
  } cases[] = {
      {{kEnter}, name}, {{kAltC, "a.txt", kEnter}, "A.TXT"},  // nothing of the old name is left behind the field
  };
  for (const auto& c : cases) {
    setFileName(name);
    std::string field;
    watchField(static_cast<int>(fake::cursorsAtKeys().size()) + 1, field);
    pushKeys(c.keys);
    viewer::promptForFile(state);
    EXPECT_EQ(field, kLabel + "\xAE" + name.substr(name.size() - 23)) << c.accepted;
    EXPECT_STREQ(state.fileName, c.accepted.c_str());
    EXPECT_EQ(fake::writesOutsideScreen(), 0);
  }
}

}  // namespace
