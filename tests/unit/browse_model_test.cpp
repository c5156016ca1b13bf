// The browse engine against the reference model: generated files (CR LF,
// LF alone, CR alone, tabs, Ctrl-Z, empty and long lines, sizes around the
// buffer's 16 KiB halves, empty files; UTF-8 text with wide characters,
// marks and bytes that are not UTF-8), random windows and random key
// sequences, with the DOS conventions (teletype line ends, bytes) and the
// Linux ones (new line, with and without UTF-8). After every call the
// record, the key word and every window row must be what the model says.
//
// The same runs with the line index the line count records (the file is
// counted before it is opened, as the viewer does), with larger files among
// them, must match the model just as well; and a file that changes after
// the count (before the open, or while it is browsed) must be browsed
// exactly as without an index.
//
// A failure names its seed. BROWSE_MODEL_SEED=n runs that case alone;
// BROWSE_MODEL_CASES=n changes how many cases each test runs.
#include "tests/unit/browse_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/browse_driver.h"

using namespace viewer;

namespace {

using Rng = std::mt19937;

int randomInt(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

bool chance(Rng& rng, int percent) { return randomInt(rng, 1, 100) <= percent; }

// ---- Files -----------------------------------------------------------------

std::string textLine(Rng& rng, int maxLength, bool withTabs) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;";
  std::string line;
  const int length = randomInt(rng, 0, maxLength);
  for (int i = 0; i < length; ++i) {
    if (withTabs && chance(rng, 6)) {
      line.push_back('\t');
    } else {
      line.push_back(kLetters[randomInt(rng, 0, sizeof kLetters - 2)]);
    }
  }
  return line;
}

std::string linesFile(Rng& rng, const std::string& ending, size_t approximateSize) {
  std::string data;
  while (data.size() < approximateSize) data += textLine(rng, chance(rng, 10) ? 0 : 100, true) + ending;
  if (chance(rng, 40) && !data.empty()) data.resize(data.size() - ending.size());  // no final line end
  return data;
}

// Bytes of every kind that matters to the engine and the drawing.
std::string mixedFile(Rng& rng, size_t size) {
  std::string data;
  while (data.size() < size) {
    const int pick = randomInt(rng, 1, 100);
    if (pick <= 55) {
      data.push_back(static_cast<char>(randomInt(rng, 'a', 'z')));
    } else if (pick <= 63) {
      data += "\r\n";
    } else if (pick <= 70) {
      data.push_back('\n');
    } else if (pick <= 75) {
      data.push_back('\r');
    } else if (pick <= 82) {
      data.push_back('\t');
    } else if (pick <= 84) {
      data.push_back(26);  // Ctrl-Z, an ordinary byte here
    } else if (pick <= 88) {
      data.push_back(static_cast<char>(randomInt(rng, 128, 255)));
    } else if (pick <= 90) {
      data.push_back(static_cast<char>(randomInt(rng, 0, 31)));
    } else {
      data.push_back(' ');
    }
  }
  return data;
}

// Short lines with lines of 16 to 70 KiB among them.
std::string longLinesFile(Rng& rng) {
  std::string data;
  const int lines = randomInt(rng, 1, 12);
  for (int i = 0; i < lines; ++i) {
    if (chance(rng, 40)) {
      data += std::string(static_cast<size_t>(randomInt(rng, 16 * 1024, 70 * 1024)), 'x');
      data[data.size() - 1 - static_cast<size_t>(randomInt(rng, 0, 100))] = 'E';
    } else {
      data += textLine(rng, 60, true);
    }
    data += chance(rng, 50) ? "\r\n" : "\n";
  }
  return data;
}

// A file cut or padded to a size at or next to a multiple of 16 KiB, at
// times with a line starting exactly at that multiple.
std::string boundaryFile(Rng& rng) {
  static const size_t kSizes[] = {16383, 16384, 16385, 32767, 32768, 32769, 49151,
                                  49152, 49153, 65535, 65536, 65537, 81920, 98304};
  const size_t size = kSizes[randomInt(rng, 0, sizeof kSizes / sizeof kSizes[0] - 1)];
  std::string data = chance(rng, 50) ? linesFile(rng, "\r\n", size) : mixedFile(rng, size);
  data.resize(size, 'p');
  if (chance(rng, 50)) {
    const size_t boundary = (size / 16384) * 16384;
    if (boundary > 0) data[boundary - 1] = '\n';
  }
  if (chance(rng, 30)) data[size - 1] = '\n';
  return data;
}

// Runs of thousands of empty lines (LF alone or CR LF) between text lines.
std::string blankRunsFile(Rng& rng) {
  std::string data;
  const int runs = randomInt(rng, 1, 6);
  for (int i = 0; i < runs; ++i) {
    data += textLine(rng, 40, true) + "\r\n";
    const std::string ending = chance(rng, 50) ? "\n" : "\r\n";
    const int count = randomInt(rng, 500, 6000);
    for (int j = 0; j < count; ++j) data += ending;
  }
  return data;
}

// Pieces of UTF-8 text and of what is not UTF-8: letters of one to four
// bytes, wide ones (the fake's widths), marks, a byte order mark, a C1
// control, lone and cut sequences, overlong forms, surrogates, PC box
// drawing.
const char* const kUtf8Pieces[] = {"\xC3\xA9",
                                   "\xC3\xB1",
                                   "\xC2\xA9",
                                   "\xE2\x82\xAC",
                                   "\xE4\xB8\xAD",
                                   "\xE6\x96\x87",
                                   "\xEF\xBF\xBD",
                                   "\xF0\x9F\x98\x80",
                                   "\xF0\x90\x8D\x88",
                                   "\xCC\x81",
                                   "\xCC\x82",
                                   "\xEF\xBB\xBF",
                                   "\xE2\x80\x8B",
                                   "\xC2\x85",
                                   "\x80",
                                   "\xBF",
                                   "\xE4\xB8",
                                   "\xF0\x9F\x98",
                                   "\xC0\x80",
                                   "\xE0\x80\x80",
                                   "\xED\xA0\x80",
                                   "\xF4\x90\x80\x80",
                                   "\xF5",
                                   "\xC9\xCD\xBB",
                                   "\xC4\xBF",
                                   "\xB3",
                                   "\xFF"};

std::string utf8File(Rng& rng, size_t size, bool wellFormedOnly) {
  std::string data;
  const int kPieces = sizeof kUtf8Pieces / sizeof kUtf8Pieces[0];
  const int wellFormedPieces = 14;  // the first ones
  while (data.size() < size) {
    const int pick = randomInt(rng, 1, 100);
    if (pick <= 45) {
      data.push_back(static_cast<char>(randomInt(rng, 'a', 'z')));
    } else if (pick <= 75) {
      data += kUtf8Pieces[randomInt(rng, 0, wellFormedOnly ? wellFormedPieces - 1 : kPieces - 1)];
    } else if (pick <= 83) {
      data.push_back('\n');
    } else if (pick <= 86) {
      data += "\r\n";
    } else if (pick <= 88) {
      data.push_back('\r');
    } else if (pick <= 93) {
      data.push_back('\t');
    } else {
      data.push_back(' ');
    }
  }
  return data;
}

// Lines of 3,900 to 4,300 bytes, so that the 4,096 bytes a line is judged
// on end in all kinds of places, with a piece that is not UTF-8 in some.
std::string judgedLinesFile(Rng& rng) {
  std::string data;
  const int lines = randomInt(rng, 1, 8);
  for (int i = 0; i < lines; ++i) {
    std::string line = utf8File(rng, static_cast<size_t>(randomInt(rng, 3900, 4300)), true);
    for (char& c : line)
      if (c == '\n' || c == '\r') c = 'n';
    if (chance(rng, 60)) line.insert(static_cast<size_t>(randomInt(rng, 4080, 4100)) % line.size(), "\xFF");
    data += line + "\n";
  }
  return data;
}

struct Case {
  std::string family;
  std::string data;
  uint16_t top, left, rows, width;
  uint8_t tabWidth;
};

// Lines of all lengths up to a few KiB, some empty, over hundreds of KiB:
// files with many checkpoints of the line index.
std::string largeFile(Rng& rng) {
  std::string data;
  const size_t size = static_cast<size_t>(randomInt(rng, 100000, 700000));
  const std::string ending = chance(rng, 50) ? "\r\n" : "\n";
  while (data.size() < size) {
    const int pick = randomInt(rng, 1, 100);
    const int length = pick <= 10 ? 0 : pick <= 97 ? randomInt(rng, 1, 120) : randomInt(rng, 1000, 40000);
    data += std::string(static_cast<size_t>(length), static_cast<char>('a' + pick % 26)) + ending;
  }
  if (chance(rng, 40)) data.resize(data.size() - ending.size());
  return data;
}

Case makeCase(Rng& rng, bool utf8, bool large = false) {
  Case c;
  const int family = large && chance(rng, 50) ? -1 : randomInt(rng, 0, utf8 ? 14 : 10);
  switch (family) {
    case -1:
      c.family = "large";
      c.data = largeFile(rng);
      break;
    case 0:
      c.family = "empty";
      break;
    case 1:
    case 2:
      c.family = "crlf";
      c.data = linesFile(rng, "\r\n", static_cast<size_t>(randomInt(rng, 0, 120000)));
      break;
    case 3:
      c.family = "lf";
      c.data = linesFile(rng, "\n", static_cast<size_t>(randomInt(rng, 0, 80000)));
      break;
    case 4:
    case 5:
      c.family = "mixed";
      c.data = mixedFile(rng, static_cast<size_t>(randomInt(rng, 0, 100000)));
      break;
    case 6:
    case 7:
      c.family = "long";
      c.data = longLinesFile(rng);
      break;
    case 8:
      c.family = "blank runs";
      c.data = blankRunsFile(rng);
      break;
    case 9:
    case 10:
      c.family = "boundary";
      c.data = boundaryFile(rng);
      break;
    case 11:
      c.family = "utf8";
      c.data = utf8File(rng, static_cast<size_t>(randomInt(rng, 0, 60000)), true);
      break;
    case 12:
      c.family = "utf8 and other bytes";
      c.data = utf8File(rng, static_cast<size_t>(randomInt(rng, 0, 60000)), false);
      break;
    case 13:
      c.family = "judged lines";
      c.data = judgedLinesFile(rng);
      break;
    default: {
      // Around the buffer's halves, where the reading slides it.
      c.family = "utf8 boundary";
      static const size_t kSizes[] = {16383, 16385, 32767, 32769, 49151, 49153};
      const size_t size = kSizes[randomInt(rng, 0, sizeof kSizes / sizeof kSizes[0] - 1)];
      c.data = utf8File(rng, size + 8, chance(rng, 50));
      break;
    }
  }
  const int rowPick = randomInt(rng, 1, 100);
  c.rows = static_cast<uint16_t>(rowPick <= 12 ? randomInt(rng, 0, 3) : randomInt(rng, 4, 40));
  const int widthPick = randomInt(rng, 1, 100);
  c.width = static_cast<uint16_t>(widthPick <= 10   ? randomInt(rng, 1, 6)
                                  : widthPick <= 85 ? randomInt(rng, 7, 100)
                                                    : randomInt(rng, 200, 256));
  static const uint8_t kTabWidths[] = {0, 1, 2, 3, 4, 4, 4, 8, 7};
  c.tabWidth = kTabWidths[randomInt(rng, 0, sizeof kTabWidths - 1)];
  c.top = static_cast<uint16_t>(randomInt(rng, 1, 60 - (c.rows > 0 ? c.rows : 1) + 1));
  c.left = static_cast<uint16_t>(randomInt(rng, 1, 320 - c.width + 1));
  return c;
}

// ---- Keys ------------------------------------------------------------------

struct Step {
  KeyCode key;       // the key of a Continue call, 0 for a seek
  uint32_t seekPos;  // the seek request of a Continue call with no key
};

std::vector<Step> makeSteps(Rng& rng, size_t fileSize) {
  struct Weighted {
    KeyCode key;
    int weight;
  };
  static const Weighted kKeys[] = {
      {Key::Down, 20},       {Key::Up, 14},  {Key::PgDn, 12}, {Key::PgUp, 10},   {Key::Home, 3},
      {Key::End, 5},         {Key::Left, 6}, {Key::Right, 9}, {Key::Keypad5, 1}, {Key::KeypadPlus, 1},
      {Key::KeypadMinus, 1}, {Key::F2, 1},   {'a', 1},        {Key::Ins, 1},     {0, 6},  // 0: a seek
  };
  int total = 0;
  for (const Weighted& w : kKeys) total += w.weight;
  std::vector<Step> steps;
  const int count = randomInt(rng, 30, 110);
  while (static_cast<int>(steps.size()) < count) {
    int pick = randomInt(rng, 1, total);
    KeyCode key = 0;
    for (const Weighted& w : kKeys) {
      pick -= w.weight;
      if (pick <= 0) {
        key = w.key;
        break;
      }
    }
    if (key == 0) {
      const uint32_t offset = static_cast<uint32_t>(randomInt(rng, 1, static_cast<int>(fileSize) + 100));
      steps.push_back(Step{0, offset});
      continue;
    }
    // Runs of one key reach far into a file and far to the right.
    const int repeat = (key == Key::Right || key == Key::PgDn || key == Key::Down) && chance(rng, 15)
                           ? randomInt(rng, 2, key == Key::Right ? 60 : 25)
                           : 1;
    for (int i = 0; i < repeat; ++i) steps.push_back(Step{key, 0});
  }
  return steps;
}

std::string stepName(const Step& step) {
  if (step.key == 0) return "seek " + std::to_string(step.seekPos);
  return "key " + std::to_string(step.key);
}

// ---- Comparison --------------------------------------------------------------

// The first difference between the engine, as the driver sees it, and the
// model, or an empty text.
std::string compare(const BrowseDriver& driver, const BrowseModel& model, bool utf8) {
  std::ostringstream out;
  if (driver.action != BrowseAction::Continue) out << "action " << static_cast<int>(driver.action) << "; ";
  if (driver.key != 0) out << "key word " << driver.key << " (no key was waiting); ";
  if (driver.params.seekPos != 0) out << "seekPos " << driver.params.seekPos << "; ";
  if (driver.params.lineNumber != model.lineNumber()) {
    out << "lineNumber " << driver.params.lineNumber << ", model " << model.lineNumber() << "; ";
  }
  if (driver.params.topRowOfLine != model.topRow()) {
    out << "topRowOfLine " << driver.params.topRowOfLine << ", model " << model.topRow() << "; ";
  }
  if (driver.params.colOffset != model.colOffset()) {
    out << "colOffset " << driver.params.colOffset << ", model " << model.colOffset() << "; ";
  }
  const std::vector<std::string> rows = utf8 ? driver.windowText() : driver.windowRows();
  if (rows != model.rows()) {
    if (utf8) {
      out << "rows differ; engine:\n";
      for (const std::string& row : rows) out << "  |" << row << "|\n";
      out << "model:\n";
      for (const std::string& row : model.rows()) out << "  |" << row << "|\n";
    } else {
      out << "rows differ; engine:\n" << describeRows(rows) << "model:\n" << describeRows(model.rows());
    }
  }
  return out.str();
}

// Runs one case; returns the first mismatch (with what led to it) or "".
// With `indexed` the file is counted before it is opened.
// With `linuxWays` the Linux viewer's ways: long lines wrapped when
// `wrap`, else cut and shifted half a window sideways.
std::string runCase(uint32_t seed, bool truncateByReadError, platform::TextConventions conventions,
                    bool indexed = false, bool linuxWays = false, bool wrap = false) {
  Rng rng(seed);
  const Case c = makeCase(rng, conventions.utf8, indexed);
  BrowseDriver driver;
  driver.reset(c.top, c.left, c.rows, c.width, c.tabWidth);
  fake::setTextConventions(conventions);
  fake::useLinuxViewerWays(linuxWays);
  driver.params.wrapLongLines = wrap ? 1 : 0;
  std::string seen = c.data;
  if (truncateByReadError && !c.data.empty()) {
    // Every read at or beyond this offset fails: the data ends there.
    const uint32_t failFrom = static_cast<uint32_t>(randomInt(rng, 0, static_cast<int>(c.data.size())));
    fake::failReadsFrom(failFrom);
    seen = c.data.substr(0, failFrom);
  }
  const std::vector<Step> steps = makeSteps(rng, c.data.size());
  const int width = std::min(static_cast<int>(c.width), 256);
  const int sideways = linuxWays && width > 1 ? width / 2 : 1;
  BrowseModel model(seen,
                    ModelWindow{c.rows, c.width, c.tabWidth, conventions.lineEnd, conventions.utf8, wrap, sideways});
  std::ostringstream where;
  where << "seed " << seed << " (" << c.family << ", " << c.data.size() << " bytes, window " << c.rows << "x" << c.width
        << " at " << c.top << "," << c.left << ", tab " << int(c.tabWidth) << ")";

  if (indexed) {
    driver.countAndOpen(c.data);
  } else {
    driver.open(c.data);
  }
  model.open();
  std::string mismatch = compare(driver, model, conventions.utf8);
  if (!mismatch.empty()) return where.str() + " after Open: " + mismatch;
  std::string history;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (step.key == 0) {
      driver.seek(step.seekPos);
      model.seek(step.seekPos);
    } else {
      driver.press(step.key);
      model.press(step.key);
    }
    history += stepName(step) + ", ";
    mismatch = compare(driver, model, conventions.utf8);
    if (!mismatch.empty()) {
      return where.str() + " at step " + std::to_string(i + 1) + " (" + history + "): " + mismatch;
    }
  }
  if (!driver.onlyWindowDrawn()) return where.str() + ": cells outside the window were written";
  driver.call(BrowseAction::Close);
  if (fake::openHandleCount() != 0) return where.str() + ": the file is still open after Close";
  return "";
}

int caseCount(int byDefault) {
  const char* text = std::getenv("BROWSE_MODEL_CASES");
  return text != nullptr ? std::atoi(text) : byDefault;
}

constexpr platform::TextConventions kDos{platform::LineEnd::Teletype, false};
constexpr platform::TextConventions kLinuxBytes{platform::LineEnd::NewLine, false};
constexpr platform::TextConventions kLinuxUtf8{platform::LineEnd::NewLine, true};

void runCases(uint32_t firstSeed, int count, bool truncateByReadError, platform::TextConventions conventions = kDos,
              bool indexed = false, bool linuxWays = false, bool wrap = false) {
  if (const char* only = std::getenv("BROWSE_MODEL_SEED")) {
    const std::string mismatch = runCase(static_cast<uint32_t>(std::strtoul(only, nullptr, 10)), truncateByReadError,
                                         conventions, indexed, linuxWays, wrap);
    EXPECT_EQ(mismatch, "");
    return;
  }
  int failures = 0;
  for (int i = 0; i < caseCount(count) && failures < 3; ++i) {
    const std::string mismatch =
        runCase(firstSeed + static_cast<uint32_t>(i), truncateByReadError, conventions, indexed, linuxWays, wrap);
    if (!mismatch.empty()) {
      ADD_FAILURE() << mismatch;
      ++failures;
    }
  }
}

TEST(BrowseModelTest, RandomFilesAndKeysMatchTheModel) { runCases(1000, 2500, false); }

// A read error ends the data where it struck; every later movement and
// drawing must be that of the file cut there.
TEST(BrowseModelTest, ReadErrorsEndTheDataConsistently) { runCases(500000, 500, true); }

// The Linux conventions: a line feed starts its line at the first column;
// with UTF-8, characters of several bytes, wide characters and marks.
TEST(BrowseModelTest, LinuxLineEndsMatchTheModel) { runCases(2000000, 1000, false, kLinuxBytes); }
TEST(BrowseModelTest, Utf8TextMatchesTheModel) { runCases(3000000, 1000, false, kLinuxUtf8); }

// The Linux viewer's ways: long lines wrapped (Down, Up, PgDn, PgUp by
// rows, End to the last row, a seek to the row of its offset), or cut and
// shifted half a window sideways.
TEST(BrowseModelTest, WrappedLinesMatchTheModel) { runCases(5000000, 120, false, kLinuxBytes, false, true, true); }
TEST(BrowseModelTest, WrappedUtf8TextMatchesTheModel) { runCases(5500000, 50, false, kLinuxUtf8, false, true, true); }
TEST(BrowseModelTest, WrappedLinesWithReadErrorsMatchTheModel) {
  runCases(5800000, 50, true, kLinuxUtf8, false, true, true);
}
TEST(BrowseModelTest, WrappedLinesWithTheLineIndexMatchTheModel) {
  runCases(6000000, 20, false, kLinuxUtf8, true, true, true);
}
TEST(BrowseModelTest, CutLinesShiftHalfAWindowOnLinux) { runCases(6500000, 500, false, kLinuxUtf8, false, true); }
TEST(BrowseModelTest, Utf8TextWithReadErrorsMatchesTheModel) { runCases(3500000, 300, true, kLinuxUtf8); }

// With the line index: End and seeks far ahead start from its checkpoints.
TEST(BrowseModelTest, WithTheLineIndexFilesAndKeysMatchTheModel) { runCases(4000000, 1200, false, kDos, true); }
TEST(BrowseModelTest, WithTheLineIndexLinuxLineEndsMatchTheModel) { runCases(4500000, 400, false, kLinuxBytes, true); }
TEST(BrowseModelTest, WithTheLineIndexUtf8TextMatchesTheModel) { runCases(4700000, 400, false, kLinuxUtf8, true); }

// ---- A file that changes after its count -----------------------------------

// What the window shows after one call.
struct Snapshot {
  platform::LineNumber lineNumber;
  int16_t colOffset;
  std::vector<std::string> rows;
  bool operator==(const Snapshot& other) const {
    return lineNumber == other.lineNumber && colOffset == other.colOffset && rows == other.rows;
  }
};

// The file a change leaves: another line end here and there and the same
// size, or lines added or cut at the end.
std::string changedFile(Rng& rng, const std::string& data, std::string& how) {
  std::string changed = data;
  const int pick = randomInt(rng, 1, 3);
  if (pick == 1 && !changed.empty()) {
    how = "same size";
    for (int i = 0; i < 20; ++i) {
      const size_t at = static_cast<size_t>(randomInt(rng, 0, static_cast<int>(changed.size()) - 1));
      changed[at] = changed[at] == '\n' ? 'z' : '\n';
    }
  } else if (pick == 2) {
    how = "grown";
    changed += largeFile(rng);
  } else {
    how = "cut";
    changed.resize(changed.size() / 3);
  }
  return changed;
}

// Counts `before` (with `indexed`, or only writes it), then browses with
// `steps`; the file becomes `after` just before step `changeAt` (counting
// from 1; 0: before the open). Every call's window.
std::vector<Snapshot> browseChanging(const Case& c, const std::string& before, const std::string& after,
                                     const std::vector<Step>& steps, size_t changeAt, bool indexed) {
  BrowseDriver driver;
  driver.reset(c.top, c.left, c.rows, c.width, c.tabWidth);
  fake::setTextConventions(kDos);
  if (indexed) {
    driver.countAndOpen(before, false);
  } else {
    fake::addFile(driver.name, before);
  }
  if (changeAt == 0) fake::changeFile(driver.name, after);
  std::vector<Snapshot> shown;
  driver.call(BrowseAction::Open);
  shown.push_back(Snapshot{driver.params.lineNumber, driver.params.colOffset, driver.windowRows()});
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i + 1 == changeAt) fake::changeFile(driver.name, after);
    if (steps[i].key == 0) {
      driver.seek(steps[i].seekPos);
    } else {
      driver.press(steps[i].key);
    }
    shown.push_back(Snapshot{driver.params.lineNumber, driver.params.colOffset, driver.windowRows()});
  }
  return shown;
}

// The counted file changes, before it is opened or while it is browsed;
// with the index the engine must do exactly what it does without one. A
// change while it is browsed comes right after Home: then both engines
// hold the same bytes of the old file (the first 32 KiB), as an engine
// that has read elsewhere holds other old bytes.
TEST(BrowseModelTest, AFileChangedAfterItsCountIsBrowsedAsWithoutAnIndex) {
  int failures = 0;
  for (uint32_t seed = 5000000; seed < 5000000 + static_cast<uint32_t>(caseCount(400)) && failures < 3; ++seed) {
    Rng rng(seed);
    const Case c = makeCase(rng, false, true);
    std::string how;
    const std::string after = changedFile(rng, c.data, how);
    std::vector<Step> steps = makeSteps(rng, after.size());
    size_t changeAt = 0;
    if (chance(rng, 70)) {
      // Home, the change, then End at once; and End again later.
      const size_t at = static_cast<size_t>(randomInt(rng, 0, static_cast<int>(steps.size())));
      steps.insert(steps.begin() + static_cast<long>(at), {Step{Key::Home, 0}, Step{Key::End, 0}});
      changeAt = at + 2;
    } else {
      steps.insert(steps.begin(), Step{Key::End, 0});
    }
    steps.push_back(Step{Key::End, 0});
    const std::vector<Snapshot> plain = browseChanging(c, c.data, after, steps, changeAt, false);
    const std::vector<Snapshot> indexed = browseChanging(c, c.data, after, steps, changeAt, true);
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == indexed[i]) continue;
      ADD_FAILURE() << "seed " << seed << " (" << c.family << ", " << how << ", changed before step " << changeAt
                    << "): after call " << i << " lineNumber " << indexed[i].lineNumber << " with the index, "
                    << plain[i].lineNumber << " without";
      ++failures;
      break;
    }
  }
}

}  // namespace
