// Fuzz target: the browse engine on arbitrary file bytes and key sequences,
// checked against the reference model of the engine tests
// (tests/unit/browse_model.h), through the same driver and fakes.
//
// Input: byte 0 the window's rows (0 to 40), byte 1 its width (1 to 256),
// byte 2 the tab width (0 to 16), byte 3 where the window stands on the
// 60 x 320 screen, byte 4 how often the file's bytes are repeated (1 to 64
// times, so that small inputs make files that slide the buffer and lines
// longer than its halves), byte 5 the faults and the text: bits 0-2 the
// most bytes one read delivers (none, 1, 7, 100, 4,095, 16,383 bytes ...),
// bits 3-4 how text shows (the PC's way with teletype line ends; Linux line
// ends; Linux with UTF-8 text, twice as often), bit 7 a read error from an
// offset (bytes 6 and 7, times 8) on. Byte 8 is the number of
// steps (0 to 63); each step is a byte whose low 4 bits pick a key or an
// action and whose high 3 bits repeat a move key up to 8 times; a seek
// takes its offset from the next three bytes. Four bytes a step are set
// aside for the steps; the rest is the file.
//
// After Open and every step the record, the action and key words and every
// window row must be the model's; a Continue call with nothing to do
// writes nothing; Esc closes the file and a new Open starts again from line
// 1. At the end nothing outside the window was written and Close leaves no
// file open. The driver overwrites the buffer past its data after each
// call, so bytes read from outside the data show up in the rows.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_screen.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/unit/browse_driver.h"
#include "tests/unit/browse_model.h"
#include "viewer/engine/line_index.h"
#include "viewer/screen/keyboard.h"

namespace {

using fuzz::check;
using viewer::BrowseAction;
namespace Key = viewer::Key;
using viewer::KeyCode;

constexpr uint16_t kScreenRows = 60;
constexpr uint16_t kScreenColumns = 320;

// What the engine's record, words and window show must be the model's.
void compare(const BrowseDriver& driver, const BrowseModel& model, BrowseAction action, KeyCode key, bool utf8) {
  check(driver.action == action, "the action word");
  check(driver.key == key, "the key word");
  check(driver.params.seekPos == 0, "seekPos reads 0 after every call");
  check(driver.params.lineNumber == model.lineNumber(), "lineNumber (with the end mark as its sign)");
  check(driver.params.colOffset == model.colOffset(), "colOffset");
  const std::vector<std::string> rows = utf8 ? driver.windowText() : driver.windowRows();
  if (rows != model.rows()) {
    std::string engineRows;
    std::string modelRows;
    for (const std::string& row : rows) engineRows += "  |" + row + "|\n";
    for (const std::string& row : model.rows()) modelRows += "  |" + row + "|\n";
    std::fprintf(stderr, "engine rows:\n%smodel rows:\n%s", utf8 ? engineRows.c_str() : describeRows(rows).c_str(),
                 utf8 ? modelRows.c_str() : describeRows(model.rows()).c_str());
    check(false, "every window row");
  }
}

// What a step does: the moves (repeated), a key that moves nothing, a key
// the engine passes back, a seek, a Redraw call, a call with nothing to do,
// Esc and a new Open, the file's growth.
enum class Step : uint8_t {
  Down,
  Up,
  PageDown,
  PageUp,
  Home,
  End,
  Left,
  Right,
  Keypad,
  Unhandled,
  Seek,
  Redraw,
  Idle,
  Esc,
  Grow
};

Step stepOf(uint8_t pick) {
  static const Step kSteps[16] = {Step::Down, Step::Up,     Step::PageDown, Step::PageUp, Step::Home,   Step::End,
                                  Step::Left, Step::Right,  Step::Grow,     Step::Right,  Step::Keypad, Step::Unhandled,
                                  Step::Seek, Step::Redraw, Step::Idle,     Step::Esc};
  return kSteps[pick & 0x0F];
}

KeyCode keyOf(Step step, uint8_t pick) {
  switch (step) {
    case Step::Down:
      return Key::Down;
    case Step::Up:
      return Key::Up;
    case Step::PageDown:
      return Key::PgDn;
    case Step::PageUp:
      return Key::PgUp;
    case Step::Home:
      return Key::Home;
    case Step::End:
      return Key::End;
    case Step::Left:
      return Key::Left;
    case Step::Right:
      return Key::Right;
    case Step::Keypad: {
      static const KeyCode kStill[] = {Key::Keypad5, Key::KeypadPlus, Key::KeypadMinus};
      return kStill[(pick >> 4) % 3];
    }
    case Step::Unhandled: {
      // Keys the engine passes over: F2, Ins, Del, a letter, Enter, the
      // codes just outside its range of movement keys.
      static const KeyCode kOthers[] = {Key::F2, Key::Ins, Key::Del, 'a', Key::Enter, -70, -82, 1, 255, -1};
      return kOthers[(pick >> 4) % 10];
    }
    default:
      return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::Input input(bytes, size);
  const uint16_t rows = static_cast<uint16_t>(input.byte() % 41);
  const uint16_t width = static_cast<uint16_t>(1 + input.byte());
  const uint8_t tabWidth = static_cast<uint8_t>(input.byte() % 17);
  const uint8_t place = input.byte();
  const int repeats = 1 + input.byte() % 64;
  const uint8_t faults = input.byte();
  const uint32_t failFrom = static_cast<uint32_t>(input.word()) * 8;
  const uint8_t stepCount = input.byte() % 64;
  std::string steps = input.bytes(static_cast<size_t>(stepCount) * 4);  // room for the seeks' offsets
  const std::string unit = input.rest();
  std::string data;
  for (int i = 0; i < repeats; ++i) data += unit;

  const uint16_t top = static_cast<uint16_t>(1 + (place & 0x0F) % (kScreenRows - (rows > 0 ? rows : 1) + 1));
  const uint16_t left = static_cast<uint16_t>(1 + (place >> 4) * (kScreenColumns - width) / 15);

  BrowseDriver driver;
  driver.reset(top, left, rows, width, tabWidth, kScreenRows, kScreenColumns);
  static const uint16_t kReadLimits[8] = {0, 1, 7, 100, 4095, 16383, 16385, 511};
  fake::limitReadSize(kReadLimits[faults & 7]);
  // The bytes the engine can read: all, or those before the failing reads.
  const bool failing = (faults & 0x80) != 0;
  const auto readable = [&](const std::string& bytes) {
    return failing && failFrom < bytes.size() ? bytes.substr(0, failFrom) : bytes;
  };
  if (failing) fake::failReadsFrom(failFrom);
  const std::string seen = readable(data);
  static const platform::TextConventions kConventions[4] = {
      {platform::LineEnd::Teletype, false},
      {platform::LineEnd::NewLine, false},
      {platform::LineEnd::NewLine, true},
      {platform::LineEnd::NewLine, true},
  };
  const platform::TextConventions conventions = kConventions[(faults >> 3) & 3];
  fake::setTextConventions(conventions);
  BrowseModel model(seen, ModelWindow{rows, width, tabWidth, conventions.lineEnd, conventions.utf8});

  // The line index of another input's file of the same name must not be
  // taken for this one's (the fakes' stamps start again at every input).
  viewer::forgetLineIndex();
  if (faults & 0x40) {
    driver.countAndOpen(data);
  } else {
    driver.open(data);
  }
  model.open();
  compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
  size_t at = 0;
  const auto nextStepByte = [&]() -> uint8_t { return at < steps.size() ? static_cast<uint8_t>(steps[at++]) : 0; };
  for (uint8_t n = 0; n < stepCount && at < steps.size(); ++n) {
    const uint8_t pick = nextStepByte();
    const Step step = stepOf(pick);
    switch (step) {
      case Step::Seek: {
        uint32_t offset = nextStepByte();
        offset |= static_cast<uint32_t>(nextStepByte()) << 8;
        offset |= static_cast<uint32_t>(nextStepByte()) << 16;
        offset %= static_cast<uint32_t>(data.size()) + 100;
        driver.seek(offset);
        // A seek request of 0 means none: nothing moves.
        if (offset != 0) model.seek(offset);
        compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
        break;
      }
      case Step::Redraw:
        driver.call(BrowseAction::Redraw);
        model.press(Key::Keypad5);  // draws from the top line, moving nothing
        compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
        break;
      case Step::Idle:
        // A Continue call with no key and no seek writes nothing.
        driver.markWindow();
        driver.press(0);
        for (const std::string& row : driver.windowRows())
          check(row.find_first_not_of(static_cast<char>(kMarkerCell.character)) == std::string::npos,
                "a call with nothing to do writes nothing");
        driver.call(BrowseAction::Redraw);
        model.press(Key::Keypad5);
        compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
        break;
      case Step::Esc:
        driver.press(Key::Esc);
        check(driver.action == BrowseAction::Quit && driver.key == Key::Esc, "Esc gives Quit and key 27");
        check(fake::openHandleCount() == 0, "Esc closes the file");
        driver.call(BrowseAction::Open);
        model.open();
        compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
        break;
      case Step::Grow: {
        // Bytes of the file appended to it, as many as the next step byte
        // says (times 64).
        const size_t length = (static_cast<size_t>(nextStepByte()) + 1) * 64;
        const std::string visibleBefore = readable(data);
        for (size_t i = 0; i < length && !unit.empty(); ++i) data += unit[i % unit.size()];
        fake::changeFile(driver.name, data);
        model.grow(readable(data).substr(visibleBefore.size()));
        break;
      }
      case Step::Keypad:
      case Step::Unhandled: {
        const KeyCode key = keyOf(step, pick);
        driver.press(key);
        model.press(key);
        compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
        break;
      }
      default: {
        const KeyCode key = keyOf(step, pick);
        const int repeat = 1 + (pick >> 5);
        for (int i = 0; i < repeat; ++i) {
          driver.press(key);
          model.press(key);
          compare(driver, model, BrowseAction::Continue, 0, conventions.utf8);
        }
        break;
      }
    }
  }
  check(driver.onlyWindowDrawn(), "nothing drawn outside the window");
  driver.call(BrowseAction::Close);
  check(fake::openHandleCount() == 0, "Close leaves no file open");
  return 0;
}
