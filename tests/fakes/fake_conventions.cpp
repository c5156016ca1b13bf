// Fake of platform/conventions.h: the DOS habits until a test chooses the
// Linux ones.
#include "platform/conventions.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

// These flags are the fake's whole state: all false gives the DOS answers, and the platform
// functions read them at each call, so a switch works at once.
bool linuxLineEnds = false;
bool pagerKeys = false;
bool standardInputRead = false;
bool linuxPathFileNames = false;
bool pathToShell = false;
bool utf8Streams = false;
// Answers four questions together: name case, tab width, options and long-line wrapping.
bool linuxViewer = false;
bool growthFollowed = false;

}  // namespace

// Must name each flag: one left out would carry its value past the reset into the next test.
void resetConventions() {
  linuxLineEnds = false;
  pagerKeys = false;
  standardInputRead = false;
  linuxPathFileNames = false;
  pathToShell = false;
  utf8Streams = false;
  linuxViewer = false;
  growthFollowed = false;
}

void useLinuxLineEnds(bool on) { linuxLineEnds = on; }
void usePagerKeys(bool on) { pagerKeys = on; }
void readStandardInput(bool on) { standardInputRead = on; }
void useLinuxPathFileNames(bool on) { linuxPathFileNames = on; }
void handPathToShell(bool on) { pathToShell = on; }
void useUtf8Streams(bool on) { utf8Streams = on; }
void useLinuxViewerWays(bool on) { linuxViewer = on; }
void followGrowth(bool on) { growthFollowed = on; }

}  // namespace fake

namespace platform {

// The number counts the characters before the terminating zero, so it must change with the text.
LineEndText standardOutputLineEnd() { return fake::linuxLineEnds ? LineEndText{"\n", 1} : LineEndText{"\r\n", 2}; }

bool viewerTakesPagerKeys() { return fake::pagerKeys; }

bool viewerReadsStandardInput() { return fake::standardInputRead; }

// Inverted, unlike its neighbours: the flag marks the Linux syntax, so false here answers true.
bool pathFileNameFollowsDosSyntax() { return !fake::linuxPathFileNames; }

bool routelHandsPathToShell() { return fake::pathToShell; }

bool standardStreamsCarryUtf8() { return fake::utf8Streams; }

bool namesKeepTheirCase() { return fake::linuxViewer; }

uint8_t viewerTabWidth() { return fake::linuxViewer ? 8 : 4; }

bool viewerTakesOptions() { return fake::linuxViewer; }

bool viewerWrapsLongLines() { return fake::linuxViewer; }

// Has its own flag: useLinuxViewerWays(true) alone leaves this false.
bool viewerFollowsGrowth() { return fake::growthFollowed; }

}  // namespace platform
