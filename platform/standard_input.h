// Standard input as a file the viewer can show, on the targets where the
// viewer reads it (platform::viewerReadsStandardInput(),
// platform/conventions.h: Linux). DOS has none of these services, and its
// viewer never calls them.
//
// What arrives on standard input is copied into a temporary file that no
// directory names (the copy): it is created empty before anything is read,
// written only through appendToInputCopy(), read like any file through
// openForReading() with inputCopyName(), and it goes when the program
// ends, however it ends.
//
// Every call that can fail returns a DOS error code, as the file services
// do (platform/files.h); a device failure is reported as they report it.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace platform {

// Whether standard input is a terminal, or is not open at all: either way
// there is nothing to copy from it.
bool standardInputIsTerminal();

// Creates the copy, empty.
DosCode createInputCopy();
// The name that openForReading() takes for the copy, once it is created.
const char* inputCopyName();
// Appends `length` bytes to the copy.
DosCode appendToInputCopy(const uint8_t* data, uint16_t length);

// Waits up to about a timer tick for standard input, then takes what has
// arrived, up to `count` bytes, into `buffer`. `bytesRead` is 0 when
// nothing came meanwhile, and `ended` is set (with `bytesRead` 0) once the
// input has ended.
DosCode readStandardInput(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended);
// The same without waiting: what has arrived by now (`bytesRead` 0 when
// nothing has), for a viewer that shows the input while it arrives.
DosCode takeArrivedInput(uint8_t* buffer, uint16_t count, uint16_t& bytesRead, bool& ended);
// While `on`, a poll of the keyboard that waits for a key
// (platform::keystrokeWaiting()) also ends as soon as standard input has
// bytes to read or has ended, so that they are taken in at once and nothing
// runs while nothing comes. A wait that takes a key (takeKeystroke) is not
// ended by it.
void wakeOnStandardInput(bool on);

// Whether `name` is a compressed file whose text the platform reads
// (gzip, bzip2, xz, zstd on Linux, told by its first bytes). When it is,
// readStandardInput() reads its decompressed text from then on instead of
// standard input, and stopReadingStandardInput() ends the decompression.
// `compressed` is false for any other file and for a name that cannot be
// opened (opening it as a file then reports why).
DosCode openCompressedInput(const char* name, bool& compressed);
// Whether the decompressed text stopped at damaged or cut-off data (the
// copy holds what came before it).
bool inputDamaged();

// Reads no more: standard input is closed, so that a program still
// writing into it gets the end of the pipe (SIGPIPE, or EPIPE) rather than
// waiting for a reader. The copy stays.
void stopReadingStandardInput();

}  // namespace platform
