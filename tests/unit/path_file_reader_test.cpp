// The path file record reader: records, separators, quotes, Ctrl-Z, chunk
// boundaries, short reads, records longer than the room, read failures.
#include "pathset/path_file_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/fakes/fake_platform.h"

namespace {

using pathset::PathFileReader;
using pathset::RecordText;

// Feeds small files made in memory to PathFileReader and compares the records, the too-long marks
// and the failure state that come back. readAll is the common path: it opens the file, alternates
// readRecord with atEndOfFile, asks for a failure, closes, and returns it all in an Outcome. One
// table of cases runs through it twice, with unlimited reads and with reads cut to a few bytes,
// and must give the same records. The tests further down call the reader step by step, because
// they make a chosen read, move or open fail between two steps.
constexpr uint16_t kRoom = 3000;
// A stray write of this same value would go unnoticed, so the contents passed to readAll do not
// contain this byte.
constexpr char kGuard = '\x5A';
constexpr size_t kGuardBytes = 16;

// The room with guard bytes on both sides, to show that nothing is written
// outside it.
struct GuardedRoom {
  // A room of 40 gives a vector of 72 bytes, with the room at offsets 16 to 55 and 16 guard bytes
  // on either side. The vector is never resized, so the pointer from room() stays valid as long as
  // the object lives.
  explicit GuardedRoom(uint16_t roomSize) : bytes(roomSize + 2 * kGuardBytes, kGuard), size(roomSize) {}
  char* room() { return bytes.data() + kGuardBytes; }
  bool guardsIntact() const {
    for (size_t i = 0; i < kGuardBytes; ++i) {
      // One pass checks both ends: i counts up from the first byte and, mirrored, down from the
      // last.
      if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }
  std::vector<char> bytes;
  uint16_t size;
};

// records and tooLong run in parallel: index i in both belongs to the same readRecord call.
struct Outcome {
  std::vector<std::string> records;
  std::vector<bool> tooLong;
  bool failed = false;
  bool guardsIntact = true;
};

// Reads the file as the main flow does: a record, then the end test.
Outcome readAll(const std::string& contents, uint16_t roomSize = kRoom) {
  fake::addFile("P.LST", contents);
  PathFileReader reader;
  reader.open("P.LST");
  GuardedRoom room(roomSize);
  Outcome outcome;
  // The limit turns a reader that never reports the end into a failed comparison instead of a test
  // that hangs.
  for (int guard = 0; guard < 1000; ++guard) {
    const RecordText record = reader.readRecord(room.room(), room.size);
    // The record is copied before the next call, which writes into the same room. Building the
    // string from pointer and length keeps a NUL inside a record.
    outcome.records.emplace_back(record.text, record.length);
    outcome.tooLong.push_back(record.tooLong);
    // Testing after the record means that even a file holding just Ctrl-Z gives one record, an
    // empty one. It also means that a line end at the end of the file adds no empty record:
    // "A\r\n" gives "A" alone.
    if (reader.atEndOfFile()) break;
  }
  // Asked after the loop, because the end test reads too and can be the call that fails.
  outcome.failed = reader.readFailed();
  outcome.guardsIntact = room.guardsIntact();
  reader.close();
  return outcome;
}

using Records = std::vector<std::string>;

struct ReaderCase {
  const char* what;
  std::string contents;
  Records expected;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

const std::vector<ReaderCase>& readerCases() {
  // The long cases are built around the 256-byte chunk. 250 A's and CR LF take 252 bytes, so four
  // B's fall in the first chunk and 16 in the second. 255 A's and the CR fill a chunk, which
  // leaves the LF to the next one, where it must not count as a second line end. An opening quote
  // and 254 Q's put the closing quote at byte 256, with the blanks and the comma behind the
  // boundary.
  static const std::vector<ReaderCase> cases = {
      {"comma ends a record", "C:\\DOS,C:\\UTIL\r\n", {"C:\\DOS", "C:\\UTIL"}},
      {"blank after a comma is skipped", "C:\\DOS, C:\\UTIL", {"C:\\DOS", "C:\\UTIL"}},
      {"quoted record keeps its blank", "\"C:\\MY DIR\"\r\nC:\\DOS\r\n", {"C:\\MY DIR", "C:\\DOS"}},
      {"comma inside quotes belongs to the record", "\"A,B\",C\r\n", {"A,B", "C"}},
      {"text after the closing quote starts the next record", "\"A\"B\r\n", {"A", "B"}},
      {"blanks after the closing quote, then a comma", "\"A\"   ,B", {"A", "B"}},
      {"closing quote, then CR LF", "\"A\"\r\nB", {"A", "B"}},
      {"unclosed quote runs to the end of the data", "\"C:\\DOS, X", {"C:\\DOS, X"}},
      {"empty quotes give an empty record", "\"\"\r\nX", {"", "X"}},
      {"leading blanks skipped, trailing kept", "  C:\\DOS  \r\n", {"C:\\DOS  "}},
      {"blanks inside stay", "C:\\A B\r\n", {"C:\\A B"}},
      {"a leading tab is kept", "\tC:\\DOS\r\n", {"\tC:\\DOS"}},
      {"empty records, CR LF", "A\r\n\r\n   \r\nB\r\n", {"A", "", "", "B"}},
      {"empty records, LF", "A\n\n   \nB\n", {"A", "", "", "B"}},
      {"empty records, CR", "A\r\r   \rB\r", {"A", "", "", "B"}},
      {"two commas in a row", "A,,B", {"A", "", "B"}},
      {"LF CR is two line ends", "A\n\rB", {"A", "", "B"}},
      {"any byte makes a record", "\x01\r\n\xE9\r\n", {"\x01", "\xE9"}},
      {"Ctrl-Z in the middle ends the data",
       "A\r\nB\x1A"
       "C\r\nD\r\n",
       {"A", "B"}},
      {"Ctrl-Z behind blanks",
       "A\r\n   \x1A"
       "C\r\n",
       {"A", ""}},
      {"Ctrl-Z inside quotes",
       "\"A\x1A"
       "B\"\r\n",
       {"A"}},
      {"Ctrl-Z alone", "\x1A", {""}},
      {"CR LF then Ctrl-Z", "A\r\n\x1A", {"A"}},
      {"last line without a line end", "A\r\nB", {"A", "B"}},
      {"last line with a line end", "A\r\nB\r\n", {"A", "B"}},
      {"a record across the chunk boundary",
       repeat('A', 250) + "\r\n" + repeat('B', 20) + "\r\n",
       {repeat('A', 250), repeat('B', 20)}},
      {"a record longer than a chunk", repeat('C', 300) + ",D", {repeat('C', 300), "D"}},
      {"CR and LF on both sides of the chunk boundary", repeat('A', 255) + "\r\nB", {repeat('A', 255), "B"}},
      {"closing quote at the chunk boundary", "\"" + repeat('Q', 254) + "\"  ,E", {repeat('Q', 254), "E"}},
      {"blanks across the chunk boundary", repeat(' ', 300) + "F\r\n", {"F"}},
  };
  return cases;
}

class PathFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetAll(); }
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.what; }

class PathFileReaderCaseTest : public PathFileReaderTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(PathFileReaderCaseTest, ReadsEveryKindOfRecord) {
  const ReaderCase& c = GetParam();
  const Outcome outcome = readAll(c.contents);
  EXPECT_EQ(outcome.records, c.expected);
  EXPECT_FALSE(outcome.failed);
  EXPECT_TRUE(outcome.guardsIntact);
  // readAll has closed its reader by now, so a handle still open here was leaked by the reader.
  EXPECT_EQ(fake::openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFileReaderCaseTest, ::testing::ValuesIn(readerCases()));

// The system may deliver fewer bytes than asked for at any time.
class PathFileReaderShortReadTest : public PathFileReaderTest,
                                    public ::testing::WithParamInterface<std::tuple<uint16_t, ReaderCase>> {};

// Reads of one byte separate every pair of neighbours, such as CR and LF or a closing quote and
// its comma; 2 and 7 move the cuts to other places. A reader that takes a short read for the end
// of the file would lose records here.
TEST_P(PathFileReaderShortReadTest, ShortReadsGiveTheSameRecords) {
  const uint16_t limit = std::get<0>(GetParam());
  const ReaderCase& c = std::get<1>(GetParam());
  fake::limitReadSize(limit);
  EXPECT_EQ(readAll(c.contents).records, c.expected) << "reads of " << limit;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFileReaderShortReadTest,
                         ::testing::Combine(::testing::Values(1, 2, 7), ::testing::ValuesIn(readerCases())));

TEST_F(PathFileReaderTest, AsksForAtMost256BytesPerRead) {
  readAll(repeat('A', 1000) + "\r\n" + repeat('B', 700));
  // The file has 1,702 bytes, so the test pins the size from both sides: larger requests fail it,
  // and so does a reader that never asks for a full 256.
  EXPECT_EQ(fake::largestReadRequest(), 256);
}

TEST_F(PathFileReaderTest, FileLengthLeavesThePositionWhereItWas) {
  fake::addFile("P.LST", "C:\\DOS,C:\\UTIL\r\n");
  PathFileReader reader;
  reader.open("P.LST");
  // C:\DOS, the comma, C:\UTIL and CR LF make 6 + 1 + 7 + 2 = 16 bytes. Measuring moves the file
  // position, so it is done before the first record and again between the two; if the position
  // were not put back, the next record would come out wrong.
  EXPECT_EQ(reader.fileLength(), 16u);
  char room[64];
  const RecordText first = reader.readRecord(room, sizeof room);
  EXPECT_EQ(std::string(first.text, first.length), "C:\\DOS");
  EXPECT_EQ(reader.fileLength(), 16u);
  const RecordText second = reader.readRecord(room, sizeof room);
  EXPECT_EQ(std::string(second.text, second.length), "C:\\UTIL");
  reader.close();
}

TEST_F(PathFileReaderTest, FileLengthIsZeroWithoutAFileOrWhenAMoveFails) {
  PathFileReader missing;
  missing.open("NONE.LST");
  EXPECT_EQ(missing.fileLength(), 0u);
  char room[16];
  EXPECT_EQ(missing.readRecord(room, sizeof room).length, 0);
  EXPECT_TRUE(missing.atEndOfFile());
  // Nothing was opened, so close must not hand a handle to the system.
  missing.close();
  EXPECT_EQ(fake::callCount(fake::Call::Close), 0);

  fake::addFile("P.LST", "C:\\DOS\r\n");
  // The file has 8 bytes, so a length of 0 can come only from the failing move. That it comes for
  // the third as well shows that measuring takes at least three moves, and a failure in any of
  // these three spoils the result.
  for (int nth : {1, 2, 3}) {
    PathFileReader reader;
    reader.open("P.LST");
    fake::failCall(fake::Call::Seek, nth, platform::DosErrorCode::InvalidHandle);
    EXPECT_EQ(reader.fileLength(), 0u) << "seek " << nth << " failing";
    reader.close();
  }
  EXPECT_EQ(fake::openHandleCount(), 0);
}

// The second record is 107 bytes long, and C:\TAIL is skipped with it up to the comma. In the
// fourth, the comma before C:\IN stands inside quotes, so the skipping has to follow the quotes
// too; otherwise a sixth record would appear.
TEST_F(PathFileReaderTest, RecordLongerThanTheRoomIsMarkedAndSkippedToItsEnd) {
  // Room for 40 bytes: the long record neither spills over nor leaves its
  // tail to be taken for a record of its own.
  const Outcome outcome = readAll(
      "C:\\OK\r\n" + repeat('L', 100) + "C:\\TAIL,C:\\NEXT\r\n\"" + repeat('Q', 90) + ",C:\\IN\"\r\nC:\\LAST", 40);
  ASSERT_EQ(outcome.records.size(), 5u);
  EXPECT_EQ(outcome.records[0], "C:\\OK");
  EXPECT_FALSE(outcome.tooLong[0]);
  EXPECT_TRUE(outcome.tooLong[1]);
  EXPECT_FALSE(outcome.records[1].empty());
  // How many bytes of a too-long record are kept is left open: whatever comes back has to be L's,
  // and the line before rules out none.
  EXPECT_EQ(outcome.records[1], repeat('L', outcome.records[1].size())) << "the first bytes of the record";
  EXPECT_EQ(outcome.records[2], "C:\\NEXT");
  EXPECT_FALSE(outcome.tooLong[2]);
  EXPECT_TRUE(outcome.tooLong[3]) << "a long quoted record";
  EXPECT_EQ(outcome.records[4], "C:\\LAST");
  EXPECT_TRUE(outcome.guardsIntact);
}

TEST_F(PathFileReaderTest, RecordFitsWhenItAndTheByteBehindItFitTheRoom) {
  // 39 bytes and the comma fit a room of 40; 40 bytes do not.
  EXPECT_EQ(readAll(repeat('A', 39) + ",B", 40).records, (Records{repeat('A', 39), "B"}));
  fake::resetAll();
  const Outcome longer = readAll(repeat('A', 40) + ",B", 40);
  EXPECT_TRUE(longer.tooLong[0]);
  EXPECT_EQ(longer.records[1], "B");
}

class PathFileReaderTinyRoomTest : public PathFileReaderTest, public ::testing::WithParamInterface<uint16_t> {};

// A record needs room for itself and one byte more. G therefore fits from size 2 on, while HIJ
// does not fit size 3 even though the data ends right behind it.
TEST_P(PathFileReaderTinyRoomTest, TinyRoomsNeverHangNorSpill) {
  const uint16_t size = GetParam();
  const Outcome outcome = readAll("ABCDEF,G\r\nHIJ", size);
  ASSERT_EQ(outcome.records.size(), 3u);
  EXPECT_TRUE(outcome.tooLong[0]);
  EXPECT_EQ(outcome.tooLong[1], size < 2);
  EXPECT_TRUE(outcome.tooLong[2]);
  EXPECT_TRUE(outcome.guardsIntact);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PathFileReaderTinyRoomTest, ::testing::Values(1, 2, 3));

// With a size of 0 the reader marks the record as too long and returns before any read, so the
// file position does not move.
TEST_F(PathFileReaderTest, NoRoomReadsNothing) {
  fake::addFile("P.LST", "A");
  PathFileReader reader;
  reader.open("P.LST");
  char room[1];
  const RecordText none = reader.readRecord(room, 0);
  EXPECT_TRUE(none.tooLong);
  EXPECT_EQ(none.length, 0);
  EXPECT_EQ(fake::callCount(fake::Call::Read), 0);
  reader.close();
}

TEST_F(PathFileReaderTest, FailedReadEndsTheRecordAndIsRemembered) {
  fake::addFile("P.LST", "C:\\DOS\r\nC:\\UTIL\r\nC:\\BIN\r\n");
  // The first line takes bytes 0 to 7, so bytes 8 to 10, "C:\", are the last that can be read. The
  // first record and the end test after it must not show the failure yet; the second record is cut
  // to those three bytes.
  fake::failReadsFrom(11);  // in the middle of C:\UTIL
  PathFileReader reader;
  reader.open("P.LST");
  char room[64];
  const RecordText first = reader.readRecord(room, sizeof room);
  EXPECT_EQ(std::string(first.text, first.length), "C:\\DOS");
  EXPECT_FALSE(reader.readFailed());
  EXPECT_FALSE(reader.atEndOfFile());
  const RecordText second = reader.readRecord(room, sizeof room);
  EXPECT_EQ(std::string(second.text, second.length), "C:\\");
  EXPECT_TRUE(reader.readFailed());
  EXPECT_EQ(reader.failureErrorNumber(), 85);  // code 30
  // After a failure the end test answers true, so a loop like the one in readAll stops instead of
  // trying the failed read again.
  EXPECT_TRUE(reader.atEndOfFile());
  reader.close();
}

TEST_F(PathFileReaderTest, FailedReadInTheEndTestGivesTheEnd) {
  fake::addFile("P.LST", "C:\\DOS\r\nC:\\UTIL\r\n");
  PathFileReader reader;
  reader.open("P.LST");
  char room[64];
  reader.readRecord(room, sizeof room);
  // Set after the first record, so that the next read is the one made by atEndOfFile. The 17 bytes
  // of the file would fit one chunk, yet the end test still reads from the file.
  fake::failCall(fake::Call::Read, 1, platform::DosErrorCode::AccessDenied);
  EXPECT_TRUE(reader.atEndOfFile());
  EXPECT_TRUE(reader.readFailed());
  EXPECT_EQ(reader.failureErrorNumber(), 75);  // access denied
  reader.close();
}

TEST_F(PathFileReaderTest, FailedMoveBackIsAFailureToo) {
  fake::addFile("P.LST", "C:\\DOS\r\nC:\\UTIL\r\n");
  PathFileReader reader;
  reader.open("P.LST");
  // readRecord itself makes this move: a chunk reaches beyond the record, so the position has to
  // go back to the start of the next one. If that fails, the following record would be read from
  // the wrong place, hence a failure even though the bytes arrived.
  fake::failCall(fake::Call::Seek, 1, platform::DosErrorCode::InvalidHandle);
  char room[64];
  reader.readRecord(room, sizeof room);
  EXPECT_TRUE(reader.readFailed());
  EXPECT_EQ(reader.failureErrorNumber(), 52);  // invalid handle
  reader.close();
}

TEST_F(PathFileReaderTest, FailedOpenLeavesNoFileAndSaysWhy) {
  fake::addFile("P.LST", "C:\\DOS\r\n");
  PathFileReader reader;
  fake::failCall(fake::Call::Open, 1, platform::DosErrorCode::AccessDenied);
  EXPECT_FALSE(reader.open("P.LST"));
  EXPECT_EQ(reader.failureErrorNumber(), 75);
  EXPECT_EQ(reader.fileLength(), 0u);
  // A reader whose open failed behaves like one without a file: length 0 and at the end, so a
  // caller that goes on regardless finds nothing to read.
  EXPECT_TRUE(reader.atEndOfFile());
  // The open that works afterwards forgets the failure.
  EXPECT_TRUE(reader.open("P.LST"));
  EXPECT_EQ(reader.failureErrorNumber(), 0);
  EXPECT_EQ(reader.fileLength(), 8u);
  reader.close();
  EXPECT_EQ(fake::openHandleCount(), 0);
}

}  // namespace
