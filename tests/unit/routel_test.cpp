// The PATH setter from command tail to exit status, on the fakes: a shell
// whose environment block lies in the fake memory image, fake drives and
// files, the fake clock and ports.
#include "pathset/routel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pathset/text_store.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/dos_image.h"

namespace {

using pathset::runRoutel;
using pathset::TextStore;

using Entries = std::vector<std::string>;

// The segments of the two PSPs and of the shell's environment block in the fake memory image. The
// run starts from its own PSP, follows the parent field to the shell's PSP and takes the block
// from there, so the update tests break this chain one link at a time.
constexpr uint16_t kOwnPsp = 0x3000;
constexpr uint16_t kShellPsp = 0x1000;
constexpr uint16_t kBlock = 0x0900;
constexpr uint16_t kParagraphs = 0x200;  // 8 KiB: room for the longest PATH

// The old PATH stands in the middle on purpose: a run that succeeds drops it and adds the new one
// behind PROMPT, so both the order and the text show whether the block was rewritten.
const Entries kShellEntries = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\OLD", "PROMPT=$P$G"};

const char kUsage[] =
    "\r\n"
    "Routel - correct syntax is:\r\n"
    "\r\n"
    "ROUTEL [D:\\PATH\\]FILENAME.EXT\r\n"
    "\r\n"
    "FILENAME.EXT is the name of the ASCII file which\r\n"
    "contains the DOS PATH specifications (one path\r\n"
    "per line).  These specifications will override the\r\n"
    "current DOS PATH specification.\r\n";

// Runs the whole setter in this process against a shell laid out in fake memory. Tests plant files
// and faults first, call run(), then compare the exit status, the complete output and the shell's
// entries.
class RoutelTest : public ::testing::Test {
 protected:
  // resetAll comes first, as it would wipe whatever was set up before it. The shell's PSP names
  // itself as its parent, and its block is filled to kShellEntries. Of the records that need a
  // directory search, just the four directories here pass, unless a test adds its own.
  void SetUp() override {
    fake::resetAll();
    fake::setDrives("ACZ");
    fake::setOwnPspSegment(kOwnPsp);
    dos_image::putPsp(kOwnPsp, kShellPsp, 0x2800);
    dos_image::putPsp(kShellPsp, kShellPsp, kBlock);
    dos_image::putEnvironment(kBlock, kShellPsp, kParagraphs, {kShellEntries, {}});
    for (const char* directory : {"C:\\DOS", "C:\\UTIL", "C:\\BIN", "Z:\\TOOLS"}) fake::addDirectory(directory);
  }

  // Output, files and the shell's block stay as they are between calls, so a test that runs twice
  // must clear the output itself and starts the second run from the PATH the first one left.
  uint8_t run(const std::string& tail) {
    fake::setCommandTail(tail);
    return runRoutel();
  }

  // Reads the entries back out of the fake memory, over the full 8 KiB of the block, rather than
  // from anything the setter returns.
  static Entries shellEntries() { return dos_image::entriesOf(kBlock, kParagraphs * 16); }
  static const std::string& output() { return fake::standardOutput(); }
};

// The three lines for one rejected record, as the run prints them in the DOS form. The blank
// behind the number is part of the text, and no empty line stands before or after, so reports can
// be joined directly.
std::string report(const std::string& record, int number) {
  return "Routel - invalid drive specification: " + record + "\r\nPath file record #" + std::to_string(number) +
         " \r\nContinuing with next record\r\n";
}

// The ending of a run without rejections, with its two leading line ends: the first is the empty
// line each DOS run with a name starts with, the second the one before the message. With reports
// in between, these two part, and a test has to drop or write out the first.
std::string success(int count, const std::string& path) {
  return "\r\n\r\nRoutel - New DOS PATH created, total entries: " + std::to_string(count) + " \r\n\r\n" + path + "\r\n";
}

class RoutelUsageTest : public RoutelTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoutelUsageTest, WithoutANameShowsTheUsageText) {
  // The status is 0 here, unlike the refusals below, although no PATH was written.
  EXPECT_EQ(run(GetParam()), 0);
  EXPECT_EQ(output(), kUsage);
  EXPECT_EQ(shellEntries(), kShellEntries);
}

INSTANTIATE_TEST_SUITE_P(EmptyTails, RoutelUsageTest, ::testing::Values("", "   ", " \t \t"));

TEST_F(RoutelTest, WritesTheAcceptedEntriesAsTheShellsNewPath) {
  // Commas separate records as line ends do, blanks before a record and quotes around it go, and
  // letters become upper case. The repeated c:\dos is kept, which gives five entries and not four.
  fake::addFile("PATHS.LST", "c:\\dos\r\nC:\\UTIL,z:\\tools\r\n  \"C:\\BIN\"\r\nc:\\dos\r\n");
  EXPECT_EQ(run("   paths.lst"), 0);
  const std::string path = "PATH=C:\\DOS;C:\\UTIL;Z:\\TOOLS;C:\\BIN;C:\\DOS";
  EXPECT_EQ(output(), success(5, path));
  EXPECT_EQ(shellEntries(), (Entries{"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G", path}));
  EXPECT_EQ(fake::openHandleCount(), 0);
  EXPECT_EQ(fake::elapsedTicks(), 0u) << "no rejection, no pause";
}

TEST_F(RoutelTest, BlanksAndTabsBehindTheNameAreNotPartOfIt) {
  // FreeCOM hands over ROUTEL PATHS.LST > NUL as the tail " PATHS.LST ".
  fake::addFile("PATHS.LST", "c:\\dos\r\n");
  // From the second tail on, the PATH being replaced is the one the pass before wrote, and without
  // the clearing the output of the passes would add up.
  for (const char* tail : {" paths.lst ", "paths.lst\t", " paths.lst \t \t"}) {
    fake::clearStandardOutput();
    EXPECT_EQ(run(tail), 0) << tail;
    EXPECT_EQ(output(), success(1, "PATH=C:\\DOS")) << tail;
  }
}

TEST_F(RoutelTest, APathFileNameLongerThanDosTakesIsReadWhereThePlatformAllowsIt) {
  // As long as the platform's names may be (4,095 bytes on Linux); the
  // name takes no more room from the PATH than DOS's longest one.
  const std::string directory = "C:\\LISTS\\" + std::string(platform::kLongestFileName - 15, 'D');
  // The fixed parts are 9 characters for "C:\LISTS\" and 6 for "\P.LST", which is the 15 taken off
  // above, so the name comes out at exactly the limit. The refusal cases below try one character
  // more.
  const std::string name = directory + "\\P.LST";
  ASSERT_EQ(name.size(), platform::kLongestFileName);
  fake::addFile(name, "c:\\dos\r\n");
  EXPECT_EQ(run(name), 0);
  EXPECT_EQ(output(), success(1, "PATH=C:\\DOS"));
}

TEST_F(RoutelTest, AcceptsShortFormsAndFindsHiddenAndSystemPathFiles) {
  // All four records are accepted by their form alone: no directory is planted for them, and A:
  // needs no disk.
  fake::addFile("C:\\LISTS\\HIDDEN.LST", ".\r\n..\r\nC:\r\nA:\\\r\n",
                platform::FileAttr::Hidden | platform::FileAttr::System);
  EXPECT_EQ(run("c:\\lists\\hidden.lst"), 0);
  EXPECT_EQ(output(), success(4, "PATH=.;..;C:;A:\\"));
}

struct RefusalCase {
  const char* what;
  std::string tail;
  std::string line;  // after the initial empty line
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class RoutelRefusalTest : public RoutelTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // The base must run first, since its resetAll would remove these files again. BLANK.LST is not
  // empty as a file, but each of its records is, which must give a different message from
  // EMPTY.LST.
  void SetUp() override {
    RoutelTest::SetUp();
    fake::addFile("EMPTY.LST", "");
    fake::addDirectory("DIR.LST");
    fake::addFile("BLANK.LST", "\r\n   \r\n,,\"\"\r\n");
  }
};

TEST_P(RoutelRefusalTest, RefusesWithAMessageAndStatus1AndLeavesThePathAlone) {
  const RefusalCase& c = GetParam();
  EXPECT_EQ(run(c.tail), 1);
  // Compares the whole output, so a second message or a stray report would fail the case as well.
  EXPECT_EQ(output(), "\r\n" + c.line + "\r\n");
  EXPECT_EQ(shellEntries(), kShellEntries);
  EXPECT_EQ(fake::openHandleCount(), 0);
}

// The messages about a missing file show the name in upper case, since the tail is converted
// before the search. DIR.LST exists, but a directory does not count as a path file.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutelRefusalTest,
    ::testing::Values(RefusalCase{"two words", "a b", "Routel - invalid path file specification"},
                      RefusalCase{"a blank inside", "paths .lst", "Routel - invalid path file specification"},
                      RefusalCase{"a wildcard", "*.LST", "Routel - invalid path file specification"},
                      RefusalCase{"one character more than the platform's names",
                                  std::string(platform::kLongestFileName + 1, 'P'),
                                  "Routel - invalid path file specification"},
                      RefusalCase{"no such file", "none.lst", "Routel - cannot find path file: NONE.LST"},
                      RefusalCase{"a directory only", "dir.lst", "Routel - cannot find path file: DIR.LST"},
                      RefusalCase{"an empty file", "empty.lst", "Routel - null input file"},
                      RefusalCase{"only empty records", "blank.lst", "Routel - no valid records in path file"}));

// A path file's open or read that fails: planted on the fake file layer.
struct FileFailureCase {
  const char* what;
  // A function and not a fault planted at once: the cases are built when the tests are registered,
  // and the resetAll in SetUp would clear anything planted that early. The test calls it after
  // adding its file.
  void (*plantFault)();
  const char* line;
};

void PrintTo(const FileFailureCase& c, std::ostream* out) { *out << c.what; }

class RoutelOpenFailureTest : public RoutelTest, public ::testing::WithParamInterface<FileFailureCase> {};

TEST_P(RoutelOpenFailureTest, FileFoundButNotOpenedIsReportedWithWhatWentWrong) {
  const FileFailureCase& c = GetParam();
  fake::addFile("PATHS.LST", "C:\\DOS\r\n");
  c.plantFault();
  EXPECT_EQ(run("PATHS.LST"), 1);
  EXPECT_EQ(output(), "\r\n" + std::string(c.line) + "\r\n");
  // A failed open leaves no handle, so a close here would hit a handle that is not the run's own.
  EXPECT_EQ(fake::callCount(fake::Call::Close), 0);
  EXPECT_EQ(shellEntries(), kShellEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutelOpenFailureTest,
    ::testing::Values(FileFailureCase{"no permission",
                                      [] { fake::failCall(fake::Call::Open, 1, platform::DosErrorCode::AccessDenied); },
                                      "Routel - error reading path file: Access denied"},
                      FileFailureCase{
                          "no handle left",
                          [] { fake::failCall(fake::Call::Open, 1, platform::DosErrorCode::TooManyOpenFiles); },
                          "Routel - error reading path file: Too many handles"}));

TEST_F(RoutelTest, RejectedRecordsAreReportedWithTheirNumberAndDropped) {
  // Record 2 is empty: it counts for the numbers but gets no report.
  fake::addFile("PATHS.LST", "C:\\DOS\r\n\r\nc:\\nowhere\r\nC:\\UTIL\r\nDOS\r\n");
  EXPECT_EQ(run("PATHS.LST"), 0);
  // The first line end is the run's opening empty line, the second comes after the last report.
  // success() cannot be used whole, because it has both together.
  EXPECT_EQ(output(), "\r\n" + report("C:\\NOWHERE", 3) + report("DOS", 5) +
                          "\r\nRoutel - New DOS PATH created, total entries: 2 \r\n\r\nPATH=C:\\DOS;C:\\UTIL\r\n");
  EXPECT_EQ(fake::elapsedTicks(), 2u * 96u) << "3 tones of 2 ticks and a pause of 90, for each";
  // The timer is set up once; each report gives three tones.
  int modeWrites = 0;
  // Counts the writes to port 61h that set both low bits, which gate the speaker on. The write
  // that ends a tone clears them and is not counted, so two reports of three tones give 6.
  int speakerOn = 0;
  for (const fake::PortWrite& w : fake::portWrites()) {
    if (w.port == 0x43) ++modeWrites;
    if (w.port == 0x61 && (w.value & 3) == 3) ++speakerOn;
  }
  EXPECT_EQ(modeWrites, 1);
  EXPECT_EQ(speakerOn, 6);
}

TEST_F(RoutelTest, AllRejectedGivesNoValidRecordsAfterTheReports) {
  // The empty record in the middle gets no report but takes number 2, so Q: is reported as number
  // 3.
  fake::addFile("PATHS.LST", "C:\\NONE\r\n\r\nQ:\r\n");
  EXPECT_EQ(run("PATHS.LST"), 1);
  EXPECT_EQ(output(), "\r\n" + report("C:\\NONE", 1) + report("Q:", 3) + "Routel - no valid records in path file\r\n");
  EXPECT_EQ(shellEntries(), kShellEntries);
}

TEST_F(RoutelTest, RecordLongerThanTheRoomIsRejectedAsAWhole) {
  // Far longer than the store: rejected and skipped to its end; its tail is
  // not taken for an entry of its own.
  const std::string huge = std::string(5000, 'L') + "C:\\DOS";
  // The 5000 characters exceed the 4096-byte store by themselves, so the C:\DOS at the end can
  // never be held together with the start. It is a planted directory and would be accepted if
  // reading resumed in mid-record.
  fake::addFile("PATHS.LST", "C:\\UTIL\r\n" + huge + "\r\nC:\\BIN\r\n");
  EXPECT_EQ(run("PATHS.LST"), 0);
  const std::string& out = output();
  // Checks four L's only, to leave open how much of the record the reader keeps for the report.
  const std::string head = "\r\nRoutel - invalid drive specification: LLLL";
  ASSERT_EQ(out.compare(0, head.size(), head), 0) << out.substr(0, 80);
  EXPECT_NE(out.find("\r\nPath file record #2 \r\nContinuing with next record\r\n"), std::string::npos);
  EXPECT_EQ(out.find("C:\\DOS"), std::string::npos);
  // The search finds the line end that closes the report together with the empty line behind it,
  // and these are the two that success() starts with.
  EXPECT_EQ(out.substr(out.find("\r\n\r\nRoutel - New")), success(2, "PATH=C:\\UTIL;C:\\BIN"));
}

TEST_F(RoutelTest, RecordLongerThanTheRoomIsRejectedEvenWhenItsFirstBytesNameADirectory) {
  // "PATH=" and 65 entries of 60 characters take 3970 bytes, which leaves a
  // room of 124: the reader keeps the first 62 bytes of a longer record,
  // and those name a directory here. The record is still rejected.
  const std::string sixty = "C:\\" + std::string(57, 'D');
  // 3 + 59 = 62 characters, just what the reader keeps here: 4096 bytes less 3970 for the PATH and
  // 2 for the name "P" and its NUL leave 124, and half of that is 62. A change in the name's
  // length or the number of entries moves this figure.
  const std::string kept = "C:\\" + std::string(59, 'L');
  fake::addDirectory(sixty);
  // Without this directory the cut record would fail the directory search anyway, and the test
  // could not tell whether the cut itself led to the rejection. At 62 characters it also passes
  // the limit of 64 for a record.
  fake::addDirectory(kept);
  std::string list;
  for (int i = 0; i < 65; ++i) list += sixty + "\r\n";
  fake::addFile("P", list + kept + std::string(300, 'L') + "\r\n");
  EXPECT_EQ(run("P"), 0);
  const std::string& out = output();
  EXPECT_NE(out.find("Routel - invalid drive specification: " + kept), std::string::npos);
  EXPECT_NE(out.find("Path file record #66 \r\n"), std::string::npos);
  EXPECT_NE(out.find("total entries: 65 \r\n"), std::string::npos);
}

class RoutelReadFailureTest : public RoutelTest, public ::testing::WithParamInterface<FileFailureCase> {};

// The entries accepted before the failure must not be written either: a PATH made of half a file
// would be worse than the old one. The file is open by then, so the handle has to be closed on
// this way out too.
TEST_P(RoutelReadFailureTest, ReadFailureEndsTheRunWithoutTouchingThePath) {
  const FileFailureCase& c = GetParam();
  fake::addFile("PATHS.LST", "C:\\DOS\r\nC:\\UTIL\r\nC:\\BIN\r\n");
  c.plantFault();
  EXPECT_EQ(run("PATHS.LST"), 1);
  EXPECT_EQ(output(), "\r\n" + std::string(c.line) + "\r\n");
  EXPECT_EQ(shellEntries(), kShellEntries);
  EXPECT_EQ(fake::openHandleCount(), 0);
}

// Reads are counted from 1, and with these short records each record takes two: one for its text
// and one to test for the end of the file. Read 3 is therefore the second record. A change in how
// the reader buffers shifts these numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutelReadFailureTest,
    ::testing::Values(
        // The code of a failure after "Fail" at the system's prompt, with no
        // device error behind it: the code table has no row for it.
        FileFailureCase{"code 83 in the first record",
                        [] { fake::failCall(fake::Call::Read, 1, platform::DosErrorCode::FailedOnCriticalError); },
                        "Routel - error reading path file: Undefined error"},
        FileFailureCase{"in the end test after the first record",
                        [] { fake::failCall(fake::Call::Read, 2, platform::DosErrorCode::AccessDenied); },
                        "Routel - error reading path file: Access denied"},
        FileFailureCase{"in the second record",
                        [] { fake::failCall(fake::Call::Read, 3, platform::DosErrorCode::InvalidHandle); },
                        "Routel - error reading path file: Bad file number"},
        FileFailureCase{"code 83 in the second record, though no device failed",
                        [] { fake::failCall(fake::Call::Read, 3, platform::DosErrorCode::FailedOnCriticalError); },
                        "Routel - error reading path file: Undefined error"}));

// ---- Disks and devices that fail -------------------------------------------
// Whichever of routel's file calls a disk or device fails in, routel answers
// the critical error itself: the system never asks "Abort, Retry, Fail?"
// (Abort would end the run with status 0, no message and no PATH), and the
// run ends with status 1 and a line that names what the device reported,
// not the code 83 that the failed call and MS-DOS's extended error give.
struct DeviceFailureCase {
  const char* what;
  fake::Call call;
  // Which call of this kind fails, counted from 1 over the whole run, so it depends on the exact
  // order of routel's file calls.
  int nth;
  uint8_t deviceCode;
  uint16_t extendedCode;  // 0: the device's own
  // The DOS version decides where the cause can come from: version 2 has no extended error to ask,
  // so there the device code given to the critical error handler must be enough.
  uint8_t dosMajor;
  // Only the part behind "error reading path file: "; the test adds the rest.
  const char* message;
};

void PrintTo(const DeviceFailureCase& c, std::ostream* out) { *out << c.what; }

class RoutelDeviceFailureTest : public RoutelTest, public ::testing::WithParamInterface<DeviceFailureCase> {};

TEST_P(RoutelDeviceFailureTest, IsAnsweredByRoutelAndReportedWithStatus1) {
  const DeviceFailureCase& c = GetParam();
  fake::setDosVersion(c.dosMajor, 0);
  fake::addFile("PATHS.LST", "C:\\DOS\r\nC:\\UTIL\r\nC:\\BIN\r\n");
  fake::raiseCriticalError(c.call, c.nth, c.deviceCode, c.extendedCode);
  EXPECT_EQ(run("PATHS.LST"), 1);
  EXPECT_EQ(output(), "\r\nRoutel - error reading path file: " + std::string(c.message) + "\r\n");
  EXPECT_EQ(fake::osPromptsShown(), 0) << "the system asked the user";
  // A handler left installed would point into a program that has ended, so it must be taken out on
  // the failing paths as well.
  EXPECT_FALSE(fake::criticalHandlerInstalled()) << "the system's handler is back";
  EXPECT_EQ(shellEntries(), kShellEntries);
  EXPECT_EQ(fake::openHandleCount(), 0);
}

namespace Device = platform::DeviceErrorCode;
using Call = fake::Call;

// Several device codes share one message: a seek error, a read fault and a missing sector all give
// "Device I/O error". The sharing violation shows the opposite order of choice: the device reports
// just a general failure, and the more exact extended code decides the text. The second seek
// measures the file and the fourth follows the first record, so these two numbers rest on the
// reader's sequence of seeks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutelDeviceFailureTest,
    ::testing::Values(DeviceFailureCase{"the search for the path file", Call::FindFirst, 1, Device::DriveNotReady, 0, 5,
                                        "Drive not ready"},
                      DeviceFailureCase{"the open", Call::Open, 1, Device::DriveNotReady, 0, 5, "Drive not ready"},
                      DeviceFailureCase{"the move to the end that finds the length", Call::Seek, 2, Device::SeekError,
                                        0, 5, "Device I/O error"},
                      DeviceFailureCase{"the first record", Call::Read, 1, Device::DriveNotReady, 0, 5,
                                        "Drive not ready"},
                      DeviceFailureCase{"the end test after the first record", Call::Read, 2, Device::ReadFault, 0, 5,
                                        "Device I/O error"},
                      DeviceFailureCase{"the move back over what the first record read ahead", Call::Seek, 4,
                                        Device::SectorNotFound, 0, 5, "Device I/O error"},
                      DeviceFailureCase{"the second record, a medium not recognised", Call::Read, 3,
                                        Device::UnknownMedia, 0, 5, "Disk media error"},
                      DeviceFailureCase{"a sharing violation in the end test", Call::Read, 2, Device::GeneralFailure,
                                        platform::ExtendedErrorCode::SharingViolation, 5, "Sharing conflict"},
                      DeviceFailureCase{"a write-protected disk on DOS 3", Call::Read, 1, Device::WriteProtected, 0, 3,
                                        "Write protect violation"},
                      DeviceFailureCase{"drive not ready on DOS 2, which keeps no extended error", Call::Read, 1,
                                        Device::DriveNotReady, 0, 2, "Drive not ready"}));

TEST_F(RoutelTest, DeviceFailureInARecordCheckRejectsThatRecordAlone) {
  // The directory probe of the second record meets a drive that is not
  // ready: that record is reported and left out, the rest are written.
  fake::addFile("PATHS.LST", "C:\\DOS\r\nA:\\UTIL\r\nC:\\BIN\r\n");
  // The first search looks for the path file and the second checks C:\DOS, so the third is the one
  // for A:\UTIL.
  fake::raiseCriticalError(fake::Call::FindFirst, 3, platform::DeviceErrorCode::DriveNotReady);
  EXPECT_EQ(run("PATHS.LST"), 0);
  EXPECT_EQ(fake::osPromptsShown(), 0);
  // substr(2) drops the first line end of success(), as the opening empty line already stands
  // before the report.
  EXPECT_EQ(output(), "\r\n" + report("A:\\UTIL", 2) + success(2, "PATH=C:\\DOS;C:\\BIN").substr(2));
}

TEST_F(RoutelTest, RecordNumbersPast32767PrintAsTheyAre) {
  // Records 1 to 32767 and 32769 to 65535 are empty (each a comma); X is
  // record 32768, Y record 65536, C:\DOS record 65537.
  const std::string commas(32767, ',');
  // The comma behind X ends that record, so the second run of commas begins at 32769 and reaches
  // 32768 + 32767 = 65535. The numbers thus pass both the signed and the unsigned 16-bit limit,
  // and a counter or a print routine of that width would show a wrong number.
  fake::addFile("PATHS.LST", commas + "X," + commas + "Y\r\nC:\\DOS\r\n");
  EXPECT_EQ(run("PATHS.LST"), 0);
  EXPECT_EQ(output(), "\r\n" + report("X", 32768) + report("Y", 65536) +
                          "\r\nRoutel - New DOS PATH created, total entries: 1 \r\n\r\nPATH=C:\\DOS\r\n");
}

TEST_F(RoutelTest, PathOutgrowingTheTextStoreEndsTheRunWithoutTouchingThePath) {
  // The name "P" and its NUL take 2 bytes and 65 stay free for reading, so
  // the PATH text, with the ";" behind its last entry, may reach 4029 bytes:
  // "PATH=" and 4024 bytes of entries. 65 entries of 60 characters with
  // their ";" take 3965; then one of 58 fits exactly, one of 59 does not.
  static_assert(TextStore::kSize == 4096, "the figures above assume the 4096-byte store");
  // The arithmetic for the three lengths: 4096 - 2 - 65 = 4029 bytes, less 5 for "PATH=" and 65 *
  // 61 = 3965 for the full entries, leaves 59. An entry of 58 and its ";" fill that exactly; one
  // of 59 needs 60.
  const std::string sixty = "C:\\" + std::string(57, 'D');
  const std::string fitting = "C:\\" + std::string(55, 'E');
  const std::string oneTooMany = "C:\\" + std::string(56, 'F');
  for (const std::string& directory : {sixty, fitting, oneTooMany}) fake::addDirectory(directory);
  std::string list;
  for (int i = 0; i < 65; ++i) list += sixty + "\r\n";
  // Both file names are one character long, so the two runs have the same room and differ in the
  // last entry alone.
  fake::addFile("P", list + oneTooMany + "\r\n");
  fake::addFile("Q", list + fitting + "\r\n");

  // The run that fails goes first, so the unchanged entries can still be compared with the shell's
  // original ones.
  EXPECT_EQ(run("P"), 1);
  EXPECT_EQ(output(), "\r\nRoutel - new DOS PATH too long\r\n");
  EXPECT_EQ(shellEntries(), kShellEntries);
  EXPECT_EQ(fake::openHandleCount(), 0);

  fake::clearStandardOutput();
  EXPECT_EQ(run("Q"), 0);
  ASSERT_EQ(shellEntries().size(), 3u);
  // 5 + 3965 + 58 = 4028, one less than the 4029 the store allowed: the ";" behind the last entry
  // needs room while the text is built but is not part of the PATH written.
  EXPECT_EQ(shellEntries()[2].size(), 5u + 65 * 61 + 58);
  EXPECT_EQ(shellEntries()[2].substr(shellEntries()[2].size() - 59), ";" + fitting);
}

struct UpdateFailureCase {
  const char* what;
  // Damages the environment that SetUp laid out, so it must run after SetUp and not when the case
  // is built.
  void (*prepare)();
  const char* line;
};

void PrintTo(const UpdateFailureCase& c, std::ostream* out) { *out << c.what; }

class RoutelUpdateFailureTest : public RoutelTest, public ::testing::WithParamInterface<UpdateFailureCase> {};

// The environment is dealt with after all records are read, so the report of C:\NONE stands before
// the failure's line, and no success message follows.
TEST_P(RoutelUpdateFailureTest, UpdateFailuresAreReportedAfterTheRecords) {
  const UpdateFailureCase& c = GetParam();
  fake::addFile("PATHS.LST", "C:\\DOS\r\nC:\\NONE\r\n");
  c.prepare();
  // Raw bytes, taken after prepare() has done its damage. A list of entries would not do, since
  // one of these blocks has no valid end, and a change behind the last entry would go unseen.
  const std::string before = dos_image::blockBytes(kBlock, kParagraphs * 16);
  EXPECT_EQ(run("PATHS.LST"), 1);
  EXPECT_EQ(output(), "\r\n" + report("C:\\NONE", 2) + c.line + "\r\n");
  EXPECT_TRUE(dos_image::blockBytes(kBlock, kParagraphs * 16) == before) << "the block changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutelUpdateFailureTest,
    ::testing::Values(UpdateFailureCase{"no parent", [] { dos_image::putPsp(kOwnPsp, 0, 0x2800); },
                                        "Routel - unable to access DOS environment"},
                      UpdateFailureCase{"another owner", [] { dos_image::putMcb(kBlock, 0x4444, kParagraphs); },
                                        "Routel - unable to access DOS environment"},
                      UpdateFailureCase{"a block too full",
                                        [] {
                                          // 48 bytes, 47 in use: without the old PATH 11 are free, and
                                          // "PATH=C:\DOS" needs 13.
                                          dos_image::putEnvironment(
                                              kBlock, kShellPsp, 3,
                                              {{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\O", "FILLER=123456"}, {}, false});
                                        },
                                        "Routel - insufficient DOS environment space"},
                      UpdateFailureCase{"a block without an end marker",
                                        [] {
                                          // The memory control block is set to 2 paragraphs to
                                          // match the 32 bytes written next. With no NUL among
                                          // them, the search for the end of the entries has to
                                          // stop at the block's size.
                                          dos_image::putMcb(kBlock, kShellPsp, 2);
                                          dos_image::putBytes(kBlock, std::string(32, 'X'));
                                        },
                                        "Routel - internal error or invalid DOS environment"}));

TEST_F(RoutelTest, ControlCharactersOfARejectedRecordShowAsMarks) {
  // Upper-cased first: an ANSI.SYS key redefinition, then a clear screen.
  fake::addFile("PATHS.LST", "C:\\DOS\r\n\x1b[0;68;\"dir\";13p\r\n\"\x1b[2J\"\r\n");
  EXPECT_EQ(run("PATHS.LST"), 0);
  EXPECT_EQ(output(), "\r\n" + report("^[[0;68;\"DIR\";13P", 2) + report("^[[2J", 3) +
                          "\r\nRoutel - New DOS PATH created, total entries: 1 \r\n\r\nPATH=C:\\DOS\r\n");
}

// Where the PATH goes to the shell (Linux): records as the file holds them,
// checked by the host, the assignment alone on standard output, the
// messages on standard error without DOS's empty lines, no tones, no pause.
class RoutelShellTest : public RoutelTest {
 protected:
  // The switches go on after the base SetUp, whose resetAll would turn them off. The DOS shell and
  // its block stay in place, so that a test can show they are not touched.
  void SetUp() override {
    RoutelTest::SetUp();
    fake::handPathToShell(true);
    fake::useLinuxLineEnds(true);
    fake::useLinuxPathFileNames(true);
    fake::useSlashAsSeparator(true);
    fake::useLinuxViewerWays(true);  // names keep their case (the fake's files have upper-case names)
  }

  // Hands over separate arguments instead of one command tail.
  uint8_t runWith(const std::vector<std::string>& arguments) {
    fake::setCommandArguments(arguments);
    return runRoutel();
  }

  // The counterpart of report() for this platform: the host's reason replaces the fixed wording,
  // and lines end in a line feed alone.
  static std::string refusal(const std::string& record, const std::string& reason, int number) {
    return "Routel - " + reason + ": " + record + "\nPath file record #" + std::to_string(number) +
           " \nContinuing with next record\n";
  }
  static const std::string& errors() { return fake::standardError(); }
};

TEST_F(RoutelShellTest, AcceptedEntriesGoToTheShellAndEveryMessageToStandardError) {
  // The records count as 1 /usr/bin, 2 ~/bin, 3 My Dir, 4 the empty line, 5 /nowhere, 6 bin/ and 7
  // the $( ) text, which explains the numbers 5 and 7 below. Neither "~" nor "$(" is expanded,
  // case is kept, and the ending slash stays.
  fake::addFile("PATHS.LST", "/usr/bin\r\n~/bin, \"My Dir\"\n\n/nowhere\nbin/\n$(touch X)\n");
  // Here the host decides, so the fake accepts an entry unless it is refused by name; no
  // directories need planting.
  fake::refusePathEntry("/nowhere", "directory not found");
  fake::refusePathEntry("$(touch X)", "directory not found");
  EXPECT_EQ(runWith({"PATHS.LST"}), 0);
  EXPECT_EQ(fake::keptPathEntries(), (Entries{"/usr/bin", "~/bin", "My Dir", "bin/"}));
  EXPECT_EQ(output(), "/usr/bin:~/bin:My Dir:bin/\n");
  EXPECT_EQ(errors(), refusal("/nowhere", "directory not found", 5) + refusal("$(touch X)", "directory not found", 7) +
                          "Routel - New PATH created, total entries: 4 \n");
  EXPECT_EQ(fake::elapsedTicks(), 0u) << "no pause";
  EXPECT_TRUE(fake::portWrites().empty()) << "no tones";
  EXPECT_EQ(shellEntries(), kShellEntries) << "no DOS environment is touched";
  EXPECT_EQ(fake::openHandleCount(), 0);
}

TEST_F(RoutelShellTest, ARecordTooLongToHoldIsRefusedAsAWhole) {
  fake::addFile("PATHS.LST", "/bin\n" + std::string(5000, 'L') + "/usr/bin\n/sbin\n");
  EXPECT_EQ(runWith({"PATHS.LST"}), 0);
  EXPECT_EQ(fake::keptPathEntries(), (Entries{"/bin", "/sbin"}));
  // 29 is the length of the literal: 24 characters up to the record and five L's. The record's
  // full shown length is left open.
  EXPECT_EQ(errors().compare(0, 29, "Routel - name too long: LLLLL"), 0) << errors().substr(0, 80);
  // The "L" before the line end shows that the cut fell within the L's, and the next check that
  // the record's tail, a path of its own, was never reported separately.
  EXPECT_NE(errors().find("L\nPath file record #2 \nContinuing with next record\n"), std::string::npos);
  EXPECT_EQ(errors().find("/usr/bin"), std::string::npos);
}

struct ShellRefusalCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string message;  // standard error, after any reports
};

void PrintTo(const ShellRefusalCase& c, std::ostream* out) { *out << c.what; }

class RoutelShellRefusalTest : public RoutelShellTest, public ::testing::WithParamInterface<ShellRefusalCase> {
 protected:
  // GOOD.LST is the one file here whose record is accepted, so its case gets as far as writing the
  // assignment and can fail there.
  void SetUp() override {
    RoutelShellTest::SetUp();
    fake::addFile("EMPTY.LST", "");
    fake::addFile("BLANK.LST", "\n  \n,,\"\"\n");
    fake::addFile("BAD.LST", "/nowhere\n");
    fake::refusePathEntry("/nowhere", "directory not found");
    fake::addFile("GOOD.LST", "/usr/bin\n");
  }
};

TEST_P(RoutelShellRefusalTest, NothingGoesToStandardOutputAndTheStatusIs1) {
  const ShellRefusalCase& c = GetParam();
  // The expected message picks the case: only the one about the size needs a fault planted, while
  // the others fail through their argument or file alone.
  if (c.message.find("too big") != std::string::npos) fake::failPathAssignment("the PATH is too big");
  EXPECT_EQ(runWith(c.arguments), 1);
  // Standard output carries the PATH for the shell, so even part of a message there could be taken
  // for it.
  EXPECT_EQ(output(), "");
  EXPECT_EQ(errors(), c.message);
  EXPECT_EQ(fake::openHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutelShellRefusalTest,
    ::testing::Values(
        ShellRefusalCase{"a wildcard", {"*.lst"}, "Routel - invalid path file specification\n"},
        ShellRefusalCase{"no such file, named as given", {"None.lst"}, "Routel - cannot find path file: None.lst\n"},
        ShellRefusalCase{"an empty file", {"EMPTY.LST"}, "Routel - null input file\n"},
        ShellRefusalCase{"only empty records", {"BLANK.LST"}, "Routel - no valid records in path file\n"},
        ShellRefusalCase{"every record refused",
                         {"BAD.LST"},
                         "Routel - directory not found: /nowhere\nPath file record #1 \nContinuing with next record\n"
                         "Routel - no valid records in path file\n"},
        ShellRefusalCase{"the assignment cannot be written", {"GOOD.LST"}, "Routel - the PATH is too big\n"}));

TEST_F(RoutelShellTest, AReadFailureWritesNoPath) {
  fake::addFile("PATHS.LST", "/usr/bin\n/bin\n/sbin\n");
  // The third read belongs to the second record, so /usr/bin has already been accepted when the
  // run fails, and still no assignment may be written.
  fake::failCall(fake::Call::Read, 3, platform::DosErrorCode::AccessDenied);
  EXPECT_EQ(runWith({"PATHS.LST"}), 1);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(fake::pathAssignmentsWritten(), 0);
  EXPECT_EQ(errors(), "Routel - error reading path file: Access denied\n");
}

}  // namespace
