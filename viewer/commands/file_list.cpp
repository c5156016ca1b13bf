// The files the command line names, and where each was left. See
// file_list.h.
#include "viewer/commands/file_list.h"

#include "common/ascii.h"

namespace viewer {
namespace {

// The name is borrowed, not copied, and place means something only while placeKept is true.
struct ListedFile {
  const char* name;
  bool placeKept;
  BrowsePlace place;
};

// shown and lastShown differ only while an unlisted file is on the screen: shown is then kNoEntry,
// and lastShown still tells the steps where to go from.
struct FileList {
  uint16_t count;
  uint16_t shown;      // kNoEntry: none, or a file the list does not hold
  uint16_t lastShown;  // the entry the steps go from; kNoEntry before any
  ListedFile files[kListRoom];
};
FileList list;

}  // namespace

void startFileList() {
  list.count = 0;
  list.shown = kNoEntry;
  list.lastShown = kNoEntry;
}

bool addListedFile(const char* name) {
  if (list.count == kListRoom) return false;
  ListedFile& file = list.files[list.count++];
  file.name = name;
  file.placeKept = false;
  return true;
}

uint16_t listedFileCount() { return list.count; }

const char* listedFileName(uint16_t entry) { return list.files[entry].name; }

// A name listed twice gives its first entry, so with a, b, a the name a is entry 0.
uint16_t entryNamed(const char* name) {
  for (uint16_t i = 0; i < list.count; ++i)
    if (sameText(list.files[i].name, name)) return i;
  return kNoEntry;
}

uint16_t shownEntry() { return list.shown; }

void showEntry(uint16_t entry) {
  list.shown = entry;
  list.lastShown = entry;
}

// lastShown is left alone on purpose, as the next step starts from it.
void showUnlistedFile() { list.shown = kNoEntry; }

// With three files and entry 1 shown last, an unlisted file on the screen makes Previous give 1
// and Next give 2; with entry 1 itself shown, Previous gives 0.
uint16_t firstTry(FileStep step) {
  const uint16_t from = list.lastShown;
  switch (step) {
    case FileStep::First:
      return list.count > 0 ? 0 : kNoEntry;
    case FileStep::Next:
      if (from == kNoEntry) return list.count > 0 ? 0 : kNoEntry;
      return nextTry(step, from);
    case FileStep::Previous:
      if (from == kNoEntry) return kNoEntry;
      // From a file the list does not hold, back to the one shown before it.
      if (list.shown == kNoEntry) return from;
      return nextTry(step, from);
    case FileStep::None:
      break;
  }
  return kNoEntry;
}

// First moves forward like Next, so when entry 0 cannot be shown, entry 1 is tried. Both ends give
// kNoEntry instead of wrapping round, which lets a caller's loop over the tries end.
uint16_t nextTry(FileStep step, uint16_t tried) {
  if (step == FileStep::Previous) return tried == 0 || tried == kNoEntry ? kNoEntry : tried - 1;
  if (step == FileStep::None || tried == kNoEntry) return kNoEntry;
  return tried + 1 < list.count ? static_cast<uint16_t>(tried + 1) : kNoEntry;
}

// Works on the entry still marked as shown, so it has to be called before showEntry() or
// showUnlistedFile() moves the mark.
void keepPlaceOfShown(const BrowsePlace& place) {
  if (list.shown == kNoEntry) return;
  list.files[list.shown].place = place;
  list.files[list.shown].placeKept = true;
}

// On false, place is left as the caller had it.
bool keptPlace(uint16_t entry, BrowsePlace& place) {
  if (entry >= list.count || !list.files[entry].placeKept) return false;
  place = list.files[entry].place;
  return true;
}

// Entries count from 0 and the text from 1, so entry 1 of three reads "file 2 of 3". Call it only
// while a listed file is shown, because kNoEntry is not a position.
uint16_t describeListPosition(char* text) {
  static_assert(kListPositionRoom >= sizeof "file 65535 of 65535", "room for the largest numbers");
  uint16_t n = putText(text, "file ");
  n = static_cast<uint16_t>(n + formatUnsignedDecimal(static_cast<uint32_t>(list.shown + 1u), text + n));
  n = static_cast<uint16_t>(n + putText(text + n, " of "));
  n = static_cast<uint16_t>(n + formatUnsignedDecimal(static_cast<uint32_t>(list.count), text + n));
  text[n] = '\0';
  return n;
}

}  // namespace viewer
