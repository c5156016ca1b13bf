// The file layer's table of system calls (system_calls.h).
#include "platform/host/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {
namespace {

int openForReading(const char* path, int flags) { return ::open(path, flags); }

}  // namespace

constexpr SystemCalls kLibraryCalls = {openForReading, ::close,     ::pread,   ::fstat,   ::stat,
                                       ::lstat,        ::faccessat, ::opendir, ::readdir, ::closedir};

SystemCalls systemCalls = kLibraryCalls;

}  // namespace host
