// The line editor on the fake screen and keyboard.
#include "viewer/screen/line_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/unit/pc_keys.h"
#include "viewer/screen/keyboard.h"
#include "viewer/screen/screen.h"

using namespace viewer;

namespace {

using namespace pc_keys;

// The field as the viewer's prompt places it: bottom row, column 17.
constexpr uint16_t kRow = 25;
constexpr uint16_t kColumn = 17;
// EditField and PrintAt take 1-based screen positions, while the fake screen, the cursor and the
// cell functions count from 0. Field column n is therefore cell kFirst + n of row kRow - 1.
constexpr uint16_t kFirst = kColumn - 1;  // 0-based
// Tests that spell attributes out in decimal show 0x3B as 59.
constexpr TextAttr kEditAttr = 0x3B;
constexpr TextAttr kExitAttr = 0x1E;
constexpr FieldChars kAny = FieldChars::Any;
constexpr FieldChars kNumeric = FieldChars::Numeric;
constexpr FieldChars kLineCount = FieldChars::LineCount;
constexpr LetterCase kUpper = LetterCase::Upper;
constexpr LetterCase kAsTyped = LetterCase::AsTyped;

// The text must not be longer than `width`: the subtraction is unsigned and would wrap to a huge
// length.
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// The characters of `count` field cells from field column `from`.
std::string fieldCells(uint16_t from, uint16_t count) {
  std::string cells;
  for (uint16_t i = 0; i < count; ++i)
    cells.push_back(static_cast<char>(fake::cellAt(kRow - 1, kFirst + from + i).character));
  return cells;
}

// Cursor shapes of a colour VGA: overwrite 6-7, insert 3-7.
constexpr fake::Cursor kOverwriteCursor{6, 7, 0, 0};
// The shape is also an input. A fresh edit takes its mode from the cursor it finds, so a test sets
// this one to start in insert mode and kOverwriteCursor to start in overwrite mode.
constexpr fake::Cursor kInsertCursor{3, 7, 0, 0};

// Fixture that gives each test a freshly started screen on reset fakes. Tests queue their keys
// first and then call the editor, which takes them from the queue until one of them ends the edit.
class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A screen still running is stopped before the fakes are reset, so that StartScreen below
    // begins from the reset state and not in the middle of an earlier session.
    if (fake::videoStarted()) StopScreen();
    fake::resetAll();
    fake::resetScreen();
    StartScreen();
  }
  void TearDown() override {
    if (fake::videoStarted()) StopScreen();
  }

  struct Outcome {
    std::string text;
    KeyCode key;
    uint16_t trimmed;
  };

  // One edit of `text` at the prompt's place.
  static Outcome edit(std::string text, KeyCode startMode = 0, LetterCase letters = kUpper, FieldChars chars = kAny,
                      uint16_t column = kColumn) {
    // The key argument works both ways: it carries the start mode in and the ending key out. The
    // trimmed length starts at 0xFFFF, a value no test expects, so an edit that fails to set it is
    // noticed.
    Outcome outcome{"", startMode, 0xFFFF};
    // The editor works in the string's own buffer. `text` is this function's copy, so the caller's
    // string stays as it was and the result travels back in the Outcome. The exit attribute comes
    // before the edit attribute in the argument list.
    EditField(text.data(), static_cast<uint16_t>(text.size()), outcome.trimmed, outcome.key, chars, letters, kExitAttr,
              kEditAttr, kRow, column);
    outcome.text = text;
    return outcome;
  }

  // The field column of the cursor when the last key was taken.
  static int cursorAtLastKey() {
    // Gives -1 when no key was taken at all. The subtraction assumes a field that starts at
    // kColumn.
    const std::vector<fake::Cursor>& cursors = fake::cursorsAtKeys();
    return cursors.empty() ? -1 : cursors.back().column - kFirst;
  }
};

// ---- One edit, a table of key scripts ----------------------------------------

struct EditCase {
  const char* what;
  std::string initial;
  // Selects the cursor shape set before the edit; EditField itself has no argument for the mode.
  bool insert;
  LetterCase letters;
  FieldChars chars;
  std::vector<Piece> keys;
  std::string text;  // the field's text afterwards, without its padding
  KeyCode key;
  // Length of the text without its trailing blanks. Inner blanks count, so "A B" gives 3, and so
  // does a NUL cell, so "A\0" gives 2.
  uint16_t trimmed;
  int cursor;  // field column of the cursor when the ending key was read
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.what; }

// The field is 10 cells wide in each row. A character typed into the last cell ends the edit and
// is itself the key: with "123456789", End puts the cursor on column 9, x fills that cell, and the
// key is 'X' without any Enter. In insert mode the cells from the cursor on move right and the
// last one drops out: x on column 2 of ABCDEFGHIJ gives ABXCDEFGHI. Negative keys are negated scan
// codes, such as -75 for Left on the first column.
const EditCase kEditCases[] = {
    {"typing shows capitals", "", false, kUpper, kAny, {"abc", kEnter}, "ABC", 13, 3, 3},
    {"typing without upper-casing", "", false, kAsTyped, kAny, {"abc", kEnter}, "abc", 13, 3, 3},
    {"bytes above 127 are typed", "", false, kUpper, kAny, {"\xE9\x80\xFF", kEnter}, "\xE9\x80\xFF", 13, 3, 3},
    {"the last column ends editing in overwrite",
     "123456789",
     false,
     kUpper,
     kAny,
     {kEnd, "x"},
     "123456789X",
     'X',
     10,
     9},
    {"the last column ends editing in insert", "12345678", true, kUpper, kAny, {kEnd, "yz"}, "12345678YZ", 'Z', 10, 9},
    {"insert next to the last cell",
     "ABCDEFGHIJ",
     true,
     kUpper,
     kAny,
     {kEnd, kLeft, "x", kEnter},
     "ABCDEFGHXI",
     13,
     10,
     9},
    {"insert loses the last cell",
     "ABCDEFGHIJ",
     true,
     kUpper,
     kAny,
     {kRight, kRight, "x", kEnter},
     "ABXCDEFGHI",
     13,
     10,
     3},
    {"overwrite replaces", "ABCDEFGHIJ", false, kUpper, kAny, {kRight, kRight, "x", kEnter}, "ABXDEFGHIJ", 13, 10, 3},
    {"Del closes the gap", "ABCDEF", false, kUpper, kAny, {kRight, kDel, kEnter}, "ACDEF", 13, 5, 1},
    {"Del deletes in insert too", "ABCDEF", true, kUpper, kAny, {kRight, kDel, kEnter}, "ACDEF", 13, 5, 1},
    {"Del on the last column", "ABCDEFGHIJ", false, kUpper, kAny, {kEnd, kDel, kEnter}, "ABCDEFGHI", 13, 9, 9},
    {"Backspace deletes to the left",
     "ABCDEF",
     false,
     kUpper,
     kAny,
     {kRight, kRight, kBackspace, kEnter},
     "ACDEF",
     13,
     5,
     1},
    {"Backspace on the first column ends", "ABC", false, kUpper, kAny, {kBackspace}, "ABC", 8, 3, 0},
    {"Left on the first column ends", "ABC", false, kUpper, kAny, {kLeft}, "ABC", -75, 3, 0},
    {"Right on the last column ends", "ABCDEFGHIJ", false, kUpper, kAny, {kEnd, kRight}, "ABCDEFGHIJ", -77, 10, 9},
    {"Left and Right move", "ABC", false, kUpper, kAny, {kRight, kRight, kLeft, "x", kEnter}, "AXC", 13, 3, 2},
    {"Home goes to the first column", "ABC", false, kUpper, kAny, {kEnd, kHome, "x", kEnter}, "XBC", 13, 3, 1},
    {"End on a blank field", "", false, kUpper, kAny, {kRight, kRight, kEnd, kEnter}, "", 13, 0, 0},
    {"End after two letters", "AB", false, kUpper, kAny, {kEnd, kEnter}, "AB", 13, 2, 2},
    {"End passes inner blanks", "A B", false, kUpper, kAny, {kEnd, kEnter}, "A B", 13, 3, 3},
    {"End on a full field", "ABCDEFGHIJ", false, kUpper, kAny, {kEnd, kEnter}, "ABCDEFGHIJ", 13, 10, 9},
    {"a NUL cell is text", std::string("A\0", 2), false, kUpper, kAny, {kEnd, kEnter}, std::string("A\0", 2), 13, 2, 2},
    {"Alt+C blanks the field", "ABC", false, kUpper, kAny, {kRight, kAltC, kEnter}, "", 13, 0, 0},
    {"Alt+R restores, upper-cased", "abcdef", false, kUpper, kAny, {"zz", kDel, kAltR, kEnter}, "ABCDEF", 13, 6, 2},
    {"Alt+R after Alt+C", "ABC", false, kUpper, kAny, {kAltC, kAltR, kEnter}, "ABC", 13, 3, 0},
    {"Ins turns overwrite into insert", "ABC", false, kUpper, kAny, {kIns, "x", kEnter}, "XABC", 13, 4, 1},
    {"Ins turns insert into overwrite", "ABC", true, kUpper, kAny, {kIns, "x", kEnter}, "XBC", 13, 3, 1},
    {"numeric field refuses others", "", false, kUpper, kNumeric, {"x1e-5+.E?a", kEnter}, "1E-5+.E", 13, 7, 7},
    {"line count field takes digits and %", "", false, kUpper, kLineCount, {"1x%e-9", kEnter}, "1%9", 13, 3, 3},
    {"numeric field, e as typed", "", false, kAsTyped, kNumeric, {"e", kEnter}, "e", 13, 1, 1},
    {"Esc ends; the field is copied", "AB", false, kUpper, kAny, {kEnd, "c", kEsc}, "ABC", 27, 3, 3},
    // Character E0h as the keys of code pages 866 and 737 type it (Russian
    // "r" on the H key, Greek omega on the V key): letters, not grey keys.
    {"E0h with a letter key's scan code is typed",
     "",
     false,
     kUpper,
     kAny,
     {Press{0xE0, 0x23}, Press{0xE0, 0x2F}, kEnter},
     "\xE0\xE0",
     13,
     2,
     2},
    {"a grey Left as E0h moves", "ABC", false, kUpper, kAny, {kEnd, Press{0xE0, 0x4B}, "x", kEnter}, "ABX", 13, 3, 3},
    {"a grey / as E0h types /", "", false, kUpper, kAny, {Press{0xE0, 0x35}, kEnter}, "/", 13, 1, 1},
    {"a grey Enter as E0h ends as Enter", "", false, kUpper, kAny, {"ab", Press{0xE0, 0x1C}}, "AB", 13, 2, 2},
};

class KeyScriptTest : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

// Runs one script and compares the returned text, the ending key, the trimmed length, the cursor
// and the screen, so that the buffer and the cells cannot drift apart unnoticed.
TEST_P(KeyScriptTest, KeysEditTheFieldInPlace) {
  const EditCase& c = GetParam();
  // Has to come before the edit, which reads its starting mode from this shape.
  fake::setCursor(c.insert ? kInsertCursor : kOverwriteCursor);
  pushKeys(c.keys);
  const Outcome outcome = edit(padded(c.initial, 10), 0, c.letters, c.chars);
  EXPECT_EQ(outcome.text, padded(c.text, 10));
  EXPECT_EQ(outcome.key, c.key);
  EXPECT_EQ(outcome.trimmed, c.trimmed);
  EXPECT_EQ(cursorAtLastKey(), c.cursor);
  EXPECT_EQ(fieldCells(0, 10), padded(c.text, 10));
  // The last key of the script must be the one that ends the edit. An edit that stopped too early
  // would leave keys in the queue.
  EXPECT_EQ(fake::keysQueued(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeyScriptTest, ::testing::ValuesIn(kEditCases));

// A Press is a character and a scan code. The expected code is the character when there is one,
// otherwise the negated scan code: Tab {9, 15} gives 9, Shift Tab {0, 15} gives -15, and Ctrl
// Break {0, 0} gives 0.
struct EndingKeyCase {
  const char* what;
  Press key;
  KeyCode code;
};

void PrintTo(const EndingKeyCase& c, std::ostream* out) { *out << c.what; }

class EndingKeyTest : public LineEditorTest, public ::testing::WithParamInterface<EndingKeyCase> {};

// Ending the edit this way still hands the field back: "ab" was never retyped, yet it returns as
// "AB", since the text is upper-cased when it is drawn.
TEST_P(EndingKeyTest, EveryOtherControlOrExtendedKeyEndsEditingWithItsCode) {
  pushKeys({kRight, GetParam().key});
  const Outcome outcome = edit(padded("ab", 10));
  EXPECT_EQ(outcome.key, GetParam().code);
  EXPECT_EQ(outcome.text, padded("AB", 10));
  EXPECT_EQ(outcome.trimmed, 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, EndingKeyTest,
                         ::testing::Values(EndingKeyCase{"Enter", {13, 28}, 13}, EndingKeyCase{"Tab", {9, 15}, 9},
                                           EndingKeyCase{"Ctrl A", {1, 30}, 1}, EndingKeyCase{"Ctrl B", {2, 48}, 2},
                                           EndingKeyCase{"Ctrl Z", {26, 44}, 26}, EndingKeyCase{"Esc", {27, 1}, 27},
                                           EndingKeyCase{"Ctrl minus", {31, 12}, 31}, EndingKeyCase{"Up", {0, 72}, -72},
                                           EndingKeyCase{"Down", {0, 80}, -80}, EndingKeyCase{"PgUp", {0, 73}, -73},
                                           EndingKeyCase{"PgDn", {0, 81}, -81}, EndingKeyCase{"F1", {0, 59}, -59},
                                           EndingKeyCase{"F2", {0, 60}, -60}, EndingKeyCase{"F10", {0, 68}, -68},
                                           EndingKeyCase{"Alt X", {0, 45}, -45},
                                           EndingKeyCase{"Ctrl Left", {0, 115}, -115},
                                           EndingKeyCase{"Shift Tab", {0, 15}, -15},
                                           EndingKeyCase{"Ctrl Break", {0, 0}, 0}));

TEST_F(LineEditorTest, TheViewersSixtyCharacterFieldTakesABC) {
  pushKeys({"abc"});
  // The callback runs before a key is handed over, with the number of keys taken so far. At 3 the
  // letters have been typed and the editor is asking for Enter, so the cursor is on cell 16 + 3 =
  // 19.
  fake::onKeyTaken([](int taken) {
    if (taken == 3) {
      EXPECT_EQ(fake::cursor().column, kFirst + 3);  // the field's fourth column
    }
  });
  pushKeys({kEnter});
  const Outcome outcome = edit(std::string(60, ' '));
  EXPECT_EQ(outcome.key, 13);
  EXPECT_EQ(outcome.trimmed, 3);
  EXPECT_EQ(outcome.text, "ABC" + std::string(57, ' '));
  // The 80 columns add up as 16 in front of the field, 3 letters, and 61 blanks: the 57 cells left
  // of the field and 4 to its right.
  EXPECT_EQ(fake::rowText(kRow - 1), std::string(16, ' ') + "ABC" + std::string(61, ' '));
}

// ---- Screen cells, attributes and the cursor ---------------------------------

TEST_F(LineEditorTest, TheFieldIsEditedInItsAttributeAndLeftInTheExitAttribute) {
  // A background of '#' in another attribute makes any write outside the field visible in the
  // neighbouring cells.
  fake::fillScreen(ScreenCell{'#', 0x4F});
  std::vector<ScreenCell> seen;
  fake::onKeyTaken([&seen](int) {
    // Records eight cells for each key, the six of the field and one on either side. Two keys make
    // 16 entries: 0 to 7 show the field as drawn, 8 to 15 show it after the x.
    for (uint16_t c = kFirst - 1; c <= kFirst + 6; ++c) seen.push_back(fake::cellAt(kRow - 1, c));
  });
  pushKeys({"x", kEnter});
  edit("abcdef");
  // Must stop the test when it fails, because the loop below indexes up to seen[15].
  ASSERT_EQ(seen.size(), 16u);
  const std::string drawn = "#ABCDEF#";
  const std::string typed = "#XBCDEF#";
  for (size_t i = 0; i < 8; ++i) {
    const bool inField = i >= 1 && i <= 6;
    EXPECT_EQ(seen[i].character, static_cast<uint8_t>(drawn[i])) << i;
    EXPECT_EQ(seen[i].attr, inField ? kEditAttr : 0x4F) << i;
    EXPECT_EQ(seen[8 + i].character, static_cast<uint8_t>(typed[i])) << i;
    // Read after the edit has returned, so the field's cells now carry the exit attribute while
    // both neighbours keep 0x4F.
    const ScreenCell after = fake::cellAt(kRow - 1, static_cast<uint16_t>(kFirst - 1 + i));
    EXPECT_EQ(after.character, static_cast<uint8_t>(typed[i])) << i;
    EXPECT_EQ(after.attr, inField ? kExitAttr : 0x4F) << i;
  }
}

// The field's four cells as "character/attribute" pairs.
std::string fourCells() {
  // Attributes appear in decimal, so the edit attribute 0x3B reads as 59, 0x2A as 42 and 0x34 as
  // 52.
  std::string cells;
  for (uint16_t c = 0; c < 4; ++c) {
    const ScreenCell cell = fake::cellAt(kRow - 1, kFirst + c);
    cells += std::string(1, static_cast<char>(cell.character)) + "/" + std::to_string(cell.attr) + " ";
  }
  return cells;
}

TEST_F(LineEditorTest, InsertAndDeleteMoveAttributesWithTheCharacters) {
  fake::setCursor(kInsertCursor);
  std::vector<std::string> seen;
  fake::onKeyTaken([&seen](int taken) {
    // With no key taken yet the field is already drawn, so this recolours a cell in the middle of
    // the edit. The one cell that differs lets the test follow an attribute as the cells move.
    if (taken == 0) WriteCellAttr(kRow - 1, kFirst + 1, 0x2A);  // B in another attribute
    seen.push_back(fourCells());
  });
  // After the x is inserted on column 0 the cursor stands on column 1, over the A. Del therefore
  // removes the A, and B returns to column 1 with its attribute 42.
  pushKeys({"x", kDel, kEnter});
  edit("abcd");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], "X/59 A/59 B/42 C/59 ");  // inserted: D is lost, X keeps the cell's attribute
  EXPECT_EQ(seen[2], "X/59 B/42 C/59  /59 ");  // deleted: the last cell keeps its attribute
}

TEST_F(LineEditorTest, AltCAndAltRUseTheAttributeOfTheFreshStart) {
  // Sets up the field with edit attribute 59 and leaves ABCD on the screen for the resume below.
  // The recording callback is installed after this edit, so it sees the three keys of the second
  // one alone.
  pushKeys({kRight, kCtrlA});
  edit("abcd");
  std::vector<std::string> seen;
  fake::onKeyTaken([&seen](int) { seen.push_back(fourCells()); });
  pushKeys({kAltC, kAltR, kEnter});
  std::string text = "wxyz";
  uint16_t trimmed = 0;
  KeyCode key = viewer::EditStart::ResumeAtCursor;
  // Called directly because edit() has no parameter for the edit attribute. The resume recolours
  // the cells but leaves ABCD standing; "wxyz" shows up when Alt+R brings it back.
  EditField(text.data(), 4, trimmed, key, kAny, kUpper, kExitAttr, 0x34, kRow, kColumn);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "A/52 B/52 C/52 D/52 ");  // the resume: this call's edit attribute
  EXPECT_EQ(seen[1], " /59  /59  /59  /59 ");  // Alt+C
  EXPECT_EQ(seen[2], "W/59 X/59 Y/59 Z/59 ");  // Alt+R: this call's text
  EXPECT_EQ(cursorAtLastKey(), 0);             // Alt+C put the cursor first, Alt+R left it
}

fake::Adapter monochromeAdapter() {
  fake::Adapter monochrome;
  // 0x3B4 is the CRT controller port of monochrome adapters, and mode 7 below is their text mode.
  // The cursor cases expect taller shapes here, 12 to 13 for overwrite and 6 to 13 for insert.
  monochrome.crtPort = 0x3B4;
  monochrome.videoMode = 7;
  monochrome.combinationAl = 0;  // no display-combination query
  monochrome.egaBl = 0x10;       // no EGA
  return monochrome;
}

struct CursorCase {
  const char* what;
  fake::Adapter adapter;
  fake::Cursor atEntry;
  // The shape shown while editing comes from the mode and the display and may differ from the one
  // found: a cursor of 0 to 7 is shown as 3 to 7 during the edit and put back as 0 to 7.
  uint8_t firstStart, firstEnd;  // the shape while the first key is read
  uint8_t afterInsStart, afterInsEnd;
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.what; }

class CursorShapeTest : public LineEditorTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorShapeTest, CursorShapesFollowTheModeAndTheDisplayAndAreRestoredAtTheEnd) {
  const CursorCase& c = GetParam();
  // SetUp has started the screen on the default adapter. It is stopped and started again around
  // the change so that the session begins on the adapter of this case.
  StopScreen();
  fake::setAdapter(c.adapter);
  StartScreen();
  fake::setCursor(c.atEntry);
  // Two keys give two recorded cursors: the first in the mode chosen at entry, the second after
  // Ins has switched to the other mode.
  pushKeys({kIns, kEnter});
  edit("abc");
  const std::vector<fake::Cursor>& cursors = fake::cursorsAtKeys();
  ASSERT_EQ(cursors.size(), 2u);
  EXPECT_EQ(cursors[0].startLine, c.firstStart);
  EXPECT_EQ(cursors[0].endLine, c.firstEnd);
  EXPECT_EQ(cursors[1].startLine, c.afterInsStart);
  EXPECT_EQ(cursors[1].endLine, c.afterInsEnd);
  EXPECT_EQ(cursors[0].row, kRow - 1);
  EXPECT_EQ(fake::cursor().startLine, c.atEntry.startLine);  // hidden again when it was hidden
  EXPECT_EQ(fake::cursor().endLine, c.atEntry.endLine);
}

// On the colour display 4 to 7 (7 - 4 = 3) means overwrite and 3 to 7 (a difference of 4) means
// insert. Bit 0x20 of the start line hides the cursor, and a hidden cursor means overwrite
// whatever its lines are: 0x20 to 7 without that bit would be 0 to 7, which means insert.
INSTANTIATE_TEST_SUITE_P(
    Displays, CursorShapeTest,
    ::testing::Values(CursorCase{"colour, overwrite", fake::Adapter{}, {6, 7, 0, 0}, 6, 7, 3, 7},
                      CursorCase{"colour, insert", fake::Adapter{}, {3, 7, 0, 0}, 3, 7, 6, 7},
                      CursorCase{"colour, tall cursor means insert", fake::Adapter{}, {0, 7, 0, 0}, 3, 7, 6, 7},
                      CursorCase{"colour, height 3 means overwrite", fake::Adapter{}, {4, 7, 0, 0}, 6, 7, 3, 7},
                      CursorCase{"colour, hidden cursor means overwrite", fake::Adapter{}, {0x20, 7, 0, 0}, 6, 7, 3, 7},
                      CursorCase{"monochrome, overwrite", monochromeAdapter(), {11, 12, 0, 0}, 12, 13, 6, 13},
                      CursorCase{"monochrome, insert", monochromeAdapter(), {6, 13, 0, 0}, 6, 13, 12, 13},
                      CursorCase{"monochrome, hidden", monochromeAdapter(), {0x2C, 13, 0, 0}, 12, 13, 6, 13}));

TEST_F(LineEditorTest, AHiddenCursorAtEntryGivesOverwriteAndIsHiddenAgainAfterwards) {
  // The members are start line, end line, row and column. Row 3 and column 9 lie away from the
  // field, so the checks at the end can tell whether the old position came back.
  fake::setCursor({0x26, 0x07, 3, 9});
  pushKeys({"x", kEnter});
  const Outcome outcome = edit("abc");
  EXPECT_EQ(outcome.text, "XBC");  // overwritten, not inserted
  const fake::Cursor after = fake::cursor();
  EXPECT_EQ(after.startLine, 0x26);
  EXPECT_EQ(after.endLine, 0x07);
  EXPECT_EQ(after.row, kRow - 1);  // the position is not put back
  EXPECT_EQ(after.column, kFirst + 1);
}

// ---- Start modes -------------------------------------------------------------

TEST_F(LineEditorTest, ResumeAtTheCursorGoesOnWithTheScreenCellsWhereTheLastEditEnded) {
  // Leaves ABCDEF on the screen with the cursor on field column 2, where the resume has to pick
  // up.
  pushKeys({kRight, kRight, kCtrlA});
  Outcome first = edit("abcdef");
  EXPECT_EQ(first.key, 1);
  // Something else changed a cell of the field meanwhile; the resume takes
  // the screen as it stands and does not draw the text it is given.
  WriteCellChar(kRow - 1, kFirst + 4, 'Q');
  // The foreign attribute shows that a resume recolours the whole field: while the second edit
  // runs, this cell must be back in the edit attribute.
  WriteCellAttr(kRow - 1, kFirst + 4, 0x4F);
  TextAttr attrWhileEditing = 0;
  fake::onKeyTaken([&attrWhileEditing](int) { attrWhileEditing = fake::cellAt(kRow - 1, kFirst + 4).attr; });
  pushKeys({"x", kEnter});
  // The z's give the length and the buffer but are not drawn. The result is read from the screen:
  // x replaces the C on column 2 and the Q put there from outside is kept, which gives ABXDQF.
  const Outcome second = edit("zzzzzz", viewer::EditStart::ResumeAtCursor);
  EXPECT_EQ(second.text, "ABXDQF");
  EXPECT_EQ(second.key, 13);
  // The first edit took keys 0 to 2, so entry 3 is the cursor at the first key of the resume.
  EXPECT_EQ(fake::cursorsAtKeys()[3].column, kFirst + 2);
  EXPECT_EQ(attrWhileEditing, kEditAttr);
  // Alt+R of a resumed edit brings back the text of this call.
  pushKeys({kAltR, kEnter});
  EXPECT_EQ(edit("uvwxyz", viewer::EditStart::ResumeAtCursor).text, "UVWXYZ");
}

struct ResumeColumnCase {
  const char* what;
  uint16_t column;  // 1-based screen column asked for
  int expected;     // field column
};

void PrintTo(const ResumeColumnCase& c, std::ostream* out) { *out << c.what; }

class ResumeColumnTest : public LineEditorTest, public ::testing::WithParamInterface<ResumeColumnCase> {};

TEST_P(ResumeColumnTest, ResumeAtAColumnPutsTheCursorThereWithinTheField) {
  const ResumeColumnCase& c = GetParam();
  // End leaves the cursor on the last cell, column 5 of a full field. A resume that ignored the
  // requested column would then type there, and the cases that expect another cell would fail.
  pushKeys({kEnd, kCtrlB});
  edit("abcdef");
  pushKeys({"x", kEnter});
  // On this resume the column argument says where the cursor goes. The field itself stays at
  // kColumn, where the first edit set it up.
  const Outcome outcome = edit("abcdef", viewer::EditStart::ResumeAtColumn, kUpper, kAny, c.column);
  // Typing on the last column ends the edit before the Enter.
  EXPECT_EQ(outcome.key, c.expected < 5 ? 13 : 'X');
  // Below the last column the x moves the cursor on and Enter is read one cell further: column 21
  // is field column 4, so Enter is read on 5. On column 5 the x is itself the last key, read on 5,
  // and the Enter stays queued.
  EXPECT_EQ(cursorAtLastKey(), c.expected < 5 ? c.expected + 1 : 5);
  std::string expected = "ABCDEF";
  expected[static_cast<size_t>(c.expected)] = 'X';
  EXPECT_EQ(outcome.text, expected);
}

// Requests outside the field are brought to its nearest cell: 26 - 17 = 9 becomes 5, column 1 lies
// in front and becomes 0, and 200 becomes 5.
INSTANTIATE_TEST_SUITE_P(Columns, ResumeColumnTest,
                         ::testing::Values(ResumeColumnCase{"the fifth cell", kColumn + 4, 4},
                                           ResumeColumnCase{"the second cell", kColumn + 1, 1},
                                           ResumeColumnCase{"the first cell", kColumn, 0},
                                           ResumeColumnCase{"the last cell", kColumn + 5, 5},
                                           ResumeColumnCase{"past the field: its last cell", kColumn + 9, 5},
                                           ResumeColumnCase{"in front of the field: its first cell", 1, 0},
                                           ResumeColumnCase{"past the screen: the last cell", 200, 5}));

TEST_F(LineEditorTest, AResumeKeepsTheFreshStartsCaseRuleAndModeButTakesNumericOnlyAndTheExitAttribute) {
  fake::setCursor(kInsertCursor);
  pushKeys({kCtrlB});
  edit("ab", 0, kUpper, kAny);
  fake::setCursor({0x26, 7, 0, 0});  // hidden: a fresh start would overwrite
  // The numeric rule comes from the resume, so 'a' and '?' are both refused. The 1 is inserted on
  // the first cell, A moves right and B drops out of the two-cell field. The cursor is then on the
  // last cell, where Enter ends the edit.
  pushKeys({"a", "?", "1", kEnter});
  std::string text = "ab";
  uint16_t trimmed = 0;
  KeyCode key = viewer::EditStart::ResumeAtColumn;
  EditField(text.data(), 2, trimmed, key, kNumeric, kAsTyped, 0x5A, 0x34, kRow, kColumn);
  EXPECT_EQ(text, "1A");  // 'a' refused, "1" inserted in front of the A
  EXPECT_EQ(key, 13);
  EXPECT_EQ(fake::cellAt(kRow - 1, kFirst).attr, 0x5A);
  EXPECT_EQ(fake::cellAt(kRow - 1, kFirst + 1).attr, 0x5A);
  // The shape put back is the one found at the fresh start.
  EXPECT_EQ(fake::cursor().startLine, kInsertCursor.startLine);
}

TEST_F(LineEditorTest, AnEmptyTextReturnsAtOnceAndAResumeAfterItStartsAfresh) {
  fake::fillScreen(ScreenCell{'#', 0x4F});
  fake::setCursor({0x26, 7, 1, 2});
  std::string empty;
  // 77 and 5 are marker values. An edit of length 0 must leave both arguments alone, and the
  // cursor, the screen and the keyboard as well.
  uint16_t trimmed = 77;
  KeyCode key = 5;
  EditField(empty.data(), 0, trimmed, key, kAny, kUpper, kExitAttr, kEditAttr, kRow, kColumn);
  EXPECT_EQ(trimmed, 77);
  EXPECT_EQ(key, 5);
  EXPECT_EQ(fake::cursor().startLine, 0x26);
  EXPECT_EQ(fake::cellAt(kRow - 1, kFirst).character, '#');
  // No key is queued before this call, so an empty field must return without asking for one.
  EXPECT_TRUE(fake::cursorsAtKeys().empty());
  // No field is set up now: a resume request draws the text as a fresh start.
  pushKeys({kEnter});
  EXPECT_EQ(edit("abc", viewer::EditStart::ResumeAtCursor).key, 13);
  EXPECT_EQ(fieldCells(0, 3), "ABC");
}

TEST_F(LineEditorTest, AMovedFieldIsResumedOnItsNewRowWithItsCursorAndMode) {
  // The notice of a new screen size ends the edit like any extended key.
  pushKeys({kIns, "ab", kLeft});
  // Character 0 with a scan code makes this an extended key. By then Ins has switched to insert
  // mode, a and b stand in front of CDEF, and Left has put the cursor on the B, field column 1.
  fake::pushKey(0, platform::kScreenSizeChangedScanCode);
  Outcome first = edit(padded("cdef", 10));
  EXPECT_EQ(first.key, Key::ScreenSizeChanged);
  EXPECT_EQ(first.text, padded("ABCDEF", 10));
  // The caller draws the field on another row and moves it there; the old
  // row is no longer the field's.
  fake::fillScreen(ScreenCell{'#', 0x4F});
  PrintAt(first.text.data(), 10, 10, kColumn, kExitAttr);
  // Tells the editor the new row, counted from 1, before the resume. A resume takes its text from
  // the field's cells on the screen, and the old row now holds nothing but '#'.
  moveEditField(10);
  pushKeys({"x", kEnter});
  const Outcome second = edit(first.text, viewer::EditStart::ResumeAtCursor);
  EXPECT_EQ(second.key, 13);
  EXPECT_EQ(second.text, padded("AXBCDEF", 10));  // still inserting, on the B
  // Five keys went to the first edit, so entry 5 is the first key of the resume. Row 10 is row 9
  // counted from 0.
  EXPECT_EQ(fake::cursorsAtKeys()[5].row, 9);
  EXPECT_EQ(fake::cursorsAtKeys()[5].column, kFirst + 1);
  EXPECT_EQ(fake::rowText(9).substr(kFirst, 10), padded("AXBCDEF", 10));
  EXPECT_EQ(fake::rowText(kRow - 1), std::string(80, '#'));
  EXPECT_EQ(fake::cellAt(9, kFirst).attr, kExitAttr);
}

TEST_F(LineEditorTest, AFieldIsCutAtTheScreensLastColumn) {
  // Ten cells from column 75 of 80: six fit.
  pushKeys({"uvwxyz"});
  std::string text = "abcdefghij";
  uint16_t trimmed = 0;
  KeyCode key = 0;
  // Placed on row 24, one above the bottom, so that cells running past column 80 would show up at
  // the start of row 25, which is checked to be blank.
  EditField(text.data(), 10, trimmed, key, kAny, kUpper, kExitAttr, kEditAttr, kRow - 1, 75);
  EXPECT_EQ(key, 'Z');  // the sixth cell was the last
  // The six cells on the screen, columns 75 to 80, are copied back. The four characters that did
  // not fit keep their old contents, not even upper-cased, and do not count in the trimmed length.
  EXPECT_EQ(text, "UVWXYZghij");
  EXPECT_EQ(trimmed, 6);
  EXPECT_EQ(fake::rowText(kRow - 2).substr(74), "UVWXYZ");
  EXPECT_EQ(fake::rowText(kRow - 1), std::string(80, ' '));
  EXPECT_EQ(fake::writesOutsideScreen(), 0);
}

}  // namespace

// ---- Characters beyond the PC set (a UTF-8 screen) ----------------------------

class LineEditorCharactersTest : public LineEditorTest {
 protected:
  void SetUp() override {
    // Comes first because it resets the fakes; the text conventions are set on top of that clean
    // state.
    LineEditorTest::SetUp();
    fake::setTextConventions(platform::TextConventions{platform::LineEnd::NewLine, true, true});
  }
  // One edit of `text` with its characters beyond the PC set.
  static Outcome editWith(std::string text, std::vector<uint32_t>& characters) {
    Outcome outcome{"", 0, 0xFFFF};
    // `characters` runs parallel to the text, one entry per cell, and is both read and written, so
    // it needs at least as many entries as the text has bytes.
    EditField(text.data(), static_cast<uint16_t>(text.size()), outcome.trimmed, outcome.key, kAny, kAsTyped, kExitAttr,
              kEditAttr, kRow, kColumn, characters.data());
    outcome.text = text;
    return outcome;
  }
  // The field's cells as Unicode characters.
  static std::vector<uint32_t> shown(uint16_t count) {
    std::vector<uint32_t> cells;
    // Reads through the screen's own function, which gives the Unicode value, where the byte in
    // the text would be the same kBeyondPcSet for each such character.
    for (uint16_t i = 0; i < count; ++i) cells.push_back(ReadCellCharacter(kRow - 1, kFirst + i));
    return cells;
  }
};

TEST_F(LineEditorCharactersTest, TakesCharactersBeyondThePcSetAndMovesThemWithInsertAndDelete) {
  fake::setCursor(kInsertCursor);
  std::vector<std::vector<uint32_t>> seen;
  fake::onKeyTaken([&seen](int) { seen.push_back(shown(5)); });
  // Six keys in all: End, ő, Home, €, Del and Enter. Entry 3 is therefore the field after Home,
  // entry 4 after the € went in at the front, and entry 5 after Del removed the a under the
  // cursor.
  push(kEnd);
  fake::pushCharacter(0x151);  // ő
  push(kHome);
  fake::pushCharacter(0x20AC);  // €, inserted before the rest
  push({kDel, kEnter});
  std::vector<uint32_t> characters(6, 0);
  const Outcome outcome = editWith("ab    ", characters);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[3], (std::vector<uint32_t>{'a', 'b', 0x151, ' ', ' '}));
  EXPECT_EQ(seen[4], (std::vector<uint32_t>{0x20AC, 'a', 'b', 0x151, ' '})) << "ő moves with the insert";
  EXPECT_EQ(seen[5], (std::vector<uint32_t>{0x20AC, 'b', 0x151, ' ', ' '})) << "and with the delete";
  EXPECT_EQ(outcome.key, Key::Enter);
  EXPECT_EQ(outcome.trimmed, 3);
  EXPECT_EQ(outcome.text.substr(0, 3), std::string(1, kBeyondPcSet) + "b" + kBeyondPcSet);
  // An entry is 0 where the text byte says it all, as for b and the blanks. Where the text holds
  // kBeyondPcSet, the entry has the real character.
  EXPECT_EQ(characters, (std::vector<uint32_t>{0x20AC, 0, 0x151, 0, 0, 0}));
}

TEST_F(LineEditorCharactersTest, ADrawnCharacterComesBackWithAltRAndAFieldWithoutRoomPassesThemOver) {
  std::vector<uint32_t> characters{0, 0x436, 0, 0};  // "xж" and two blanks
  std::vector<std::vector<uint32_t>> seen;
  fake::onKeyTaken([&seen](int) { seen.push_back(shown(4)); });
  // Alt+C blanks the field first, so the ж seen at the last key must come from the text and
  // characters of this call and not from cells left on the screen.
  push({kAltC, kAltR, kEnter});
  editWith(std::string("x") + kBeyondPcSet + "  ", characters);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<uint32_t>{'x', 0x436, ' ', ' '})) << "drawn at the start";
  EXPECT_EQ(seen[2], (std::vector<uint32_t>{'x', 0x436, ' ', ' '})) << "brought back by Alt+R";
  EXPECT_EQ(characters, (std::vector<uint32_t>{0, 0x436, 0, 0}));
  // A field without room for them (the file prompt's) takes none.
  fake::pushCharacter(0x436);
  push(kEnter);
  // edit() passes no character array, so the editor has nowhere to keep the ж. It is passed over
  // without ending the edit, and the Enter behind it gives an empty field.
  const Outcome plain = edit("    ", 0, kAsTyped);
  EXPECT_EQ(plain.key, Key::Enter);
  EXPECT_EQ(plain.trimmed, 0);
}
