// The system calls of the Linux file layer (files.cpp and dos_names.cpp),
// made through one table rather than by name, so that the tests can put
// functions of their own in place of any of them and reach what real files
// seldom give: a call interrupted by a signal (EINTR), a read that delivers
// fewer bytes than asked or fails after some bytes, a directory listing or
// a status query that fails half-way. The programs never change the table.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace host {

using FileStatus = struct stat;

struct SystemCalls {
  // open(2) for reading: the layer never creates a file, so there is no mode.
  int (*open)(const char* path, int flags);
  int (*close)(int descriptor);
  ssize_t (*pread)(int descriptor, void* buffer, size_t count, off_t offset);
  int (*fstat)(int descriptor, FileStatus* status);
  int (*stat)(const char* path, FileStatus* status);
  int (*lstat)(const char* path, FileStatus* status);
  int (*faccessat)(int directory, const char* path, int mode, int flags);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* directory);
  int (*closedir)(DIR* directory);
};

// The C library's own functions.
extern const SystemCalls kLibraryCalls;
// The table the file layer calls through; kLibraryCalls unless a test has
// put other functions in it.
extern SystemCalls systemCalls;

}  // namespace host
