// A temporary file that no directory names, for the copy of standard input
// (platform/standard_input.h): it is never seen by another program, and the
// system frees it when its last descriptor closes, at the latest when the
// program ends, whatever ends it.
#pragma once

namespace host {

// The directory for temporary files: $TMPDIR when it is set and not empty,
// else /tmp.
const char* temporaryDirectory();

// An empty file in `directory`, open for reading and writing, that no
// directory names: the descriptor, or -1 with errno set. It is made
// without a name (O_TMPFILE) where the file system can; elsewhere with a
// name of its own (mkstemp) that is removed at once, before the descriptor
// is given out, with the signals held back meanwhile so that none ends the
// program between the two.
int createUnlinkedFile(const char* directory);

// The two ways on their own, for the tests: without a name (fails where
// the file system cannot), and named then removed.
int createNamelessFile(const char* directory);
int createFileRemovedAtOnce(const char* directory);

}  // namespace host
