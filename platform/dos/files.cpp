// DOS file and drive services through INT 21h.
//
// Each call returns the DOS error code in AX when the carry flag is set.
// The asm statements list every register DOS changes.
#include "platform/files.h"

#include "platform/process.h"

namespace {

static_assert(sizeof(platform::FileOffset) == 4, "INT 21h takes and gives file positions as CX:DX or DX:AX");

// The disk transfer area of directory searches. DOS's default one lies over
// the command tail in the PSP, so searches always use this one.
struct DiskTransferArea {
  uint8_t reserved[21];
  uint8_t attributes;
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];
} __attribute__((packed));

DiskTransferArea dta;
bool entryFound;  // the last search call reported the entry in dta

void setDiskTransferArea() { asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x1A00)), "d"(&dta) : "memory"); }

void copyEntry(platform::DirEntry& entry) {
  entry.attributes = dta.attributes;
  entry.size = dta.size;
  for (int i = 0; i < 13; ++i) entry.name[i] = dta.name[i];
  entry.name[12] = '\0';
}

// A search reports the device names (CON, NUL, AUX, ...) in every directory,
// with this attribute bit; they are not files, and reading the console
// would wait for typed input, so searches pass over them and opens refuse
// them, as on Linux.
constexpr uint8_t kDeviceAttribute = 0x40;

// DOS 7.10 and later read FAT32 disks, whose files reach 4 GiB - 1; a file
// of 2 GiB or more opens there only through the extended open with its
// extended-size flag. Older versions open every file they can hold with
// the plain open call (AH = 3Dh).
bool opensFilesOfFourGiB() {
  const platform::DosVersion version = platform::dosVersion();
  return version.major > 7 || (version.major == 7 && version.minor >= 10);
}

// IOCTL "get device information" (AX = 4400h): DX bit 7 is set for a
// character device, clear for a disk file.
bool isCharacterDevice(uint16_t handle) {
  uint16_t ax = 0x4400;
  uint16_t dx;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(failed) : "b"(handle) : "memory");
  return !failed && (dx & 0x80) != 0;
}

}  // namespace

namespace platform {

uint16_t lastExtendedError() {
  if (dosVersion().major < 3) return 0;  // the query exists from DOS 3 on
  // AH = 59h, BX = 0. DOS returns the code in AX and the class, action and
  // locus in BX and CH, and changes CL, DX, SI, DI, BP, DS and ES.
  uint16_t ax = 0x5900;
  uint16_t bx = 0;
  asm volatile("pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\tint $0x21\n\tpopl %%ebp\n\tpopw %%es\n\tpopw %%ds"
               : "+a"(ax), "+b"(bx)
               :
               : "ecx", "edx", "esi", "edi", "cc", "memory");
  return ax;
}

DosCode findFirst(const char* name, uint8_t attributeMask, DirEntry& entry) {
  setDiskTransferArea();
  uint16_t ax = 0x4E00;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed)
               : "c"(static_cast<uint16_t>(attributeMask)), "d"(name)
               : "memory");
  entryFound = false;
  if (failed) return ax;
  if (dta.attributes & kDeviceAttribute) return findNext(entry);
  copyEntry(entry);
  entryFound = true;
  return 0;
}

DosCode findNext(DirEntry& entry) {
  setDiskTransferArea();
  entryFound = false;
  for (;;) {
    uint16_t ax = 0x4F00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : : "memory");
    if (failed) return ax;
    if (dta.attributes & kDeviceAttribute) continue;
    copyEntry(entry);
    entryFound = true;
    return 0;
  }
}

// DOS names are 8.3: the entry's name is whole in the disk transfer area.
bool foundEntryName(char* name, uint16_t capacity) {
  if (!entryFound) return false;
  uint16_t length = 0;
  while (length < 12 && dta.name[length] != '\0') ++length;
  if (length >= capacity) return false;
  for (uint16_t i = 0; i < length; ++i) name[i] = dta.name[i];
  name[length] = '\0';
  return true;
}

DosCode openForReading(const char* name, uint16_t& handle) {
  uint16_t ax = 0;
  bool failed = true;
  bool plainOpen = true;
  if (opensFilesOfFourGiB()) {
    // Extended open (AX = 6C00h): BL = 0, read-only access; BH bit 4, the
    // extended size, without which DOS refuses files of 2 GiB and more
    // (FAT32 holds files of up to 4 GiB - 1); DL = 01h, open a file that
    // exists and create none. CX comes back with what was done.
    ax = 0x6C00;
    uint16_t cx = 0;
    asm volatile("int $0x21"
                 : "+a"(ax), "+c"(cx), "=@ccc"(failed)
                 : "b"(static_cast<uint16_t>(0x1000)), "d"(static_cast<uint16_t>(0x0001)), "S"(name)
                 : "memory");
    // A system that does not know the call after all gets the plain open.
    plainOpen = failed && ax == DosErrorCode::InvalidFunction;
  }
  if (plainOpen) {
    ax = 0x3D00;  // open, read-only access
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(name) : "memory");
  }
  if (failed) return ax;
  if (isCharacterDevice(ax)) {
    closeFile(ax);
    return DosErrorCode::AccessDenied;
  }
  handle = ax;
  return 0;
}

DosCode readFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
  uint16_t ax = 0x3F00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
  bytesRead = failed ? 0 : ax;
  return failed ? ax : 0;
}

DosCode seekFile(uint16_t handle, FileDistance distance, SeekFrom origin, FileOffset& newPosition) {
  uint16_t ax = static_cast<uint16_t>(0x4200 | static_cast<uint8_t>(origin));
  uint16_t dx = static_cast<uint16_t>(distance);
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "+d"(dx), "=@ccc"(failed)
               : "b"(handle), "c"(static_cast<uint16_t>(static_cast<FileOffset>(distance) >> 16))
               : "memory");
  if (failed) return ax;
  newPosition = (static_cast<FileOffset>(dx) << 16) | ax;
  return 0;
}

DosCode stampFile(uint16_t handle, FileStamp& stamp) {
  // The size by a seek to the end, and back to where the file stood.
  FileOffset position = 0;
  DosCode code = seekFile(handle, 0, SeekFrom::Current, position);
  if (code == 0) code = seekFile(handle, 0, SeekFrom::End, stamp.size);
  if (code == 0) code = seekFile(handle, static_cast<FileDistance>(position), SeekFrom::Start, position);
  if (code != 0) return code;
  // AX = 5700h: the date and time of the last write, in DX and CX.
  uint16_t ax = 0x5700;
  uint16_t cx;
  uint16_t dx;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx), "=@ccc"(failed) : "b"(handle) : "memory");
  if (failed) return ax;
  stamp.written = (static_cast<uint32_t>(dx) << 16) | cx;
  return 0;
}

DosCode closeFile(uint16_t handle) {
  uint16_t ax = 0x3E00;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle) : "memory");
  return failed ? ax : 0;
}

// No file is followed on DOS (platform::viewerFollowsGrowth() is false).
DosCode nameStillNamesFile(const char*, uint16_t, bool& same) {
  same = true;
  return 0;
}

uint8_t currentDrive() {
  uint16_t ax = 0x1900;
  asm volatile("int $0x21" : "+a"(ax) : : "memory");
  return static_cast<uint8_t>(ax);
}

void selectDrive(uint8_t drive) {
  uint16_t ax = 0x0E00;  // AL returns the number of drives; not needed
  asm volatile("int $0x21" : "+a"(ax) : "d"(static_cast<uint16_t>(drive)) : "memory");
}

}  // namespace platform
