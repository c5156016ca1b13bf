// The command tail as both programs take it.
#pragma once

#include <cstdint>

// The blanks around a command tail's text: blanks (20h) and tabs (09h).
inline bool isCommandTailBlank(char c) { return c == ' ' || c == '\t'; }

// Copies the command tail `tail` (`length` bytes) into `out` without its
// leading and trailing blanks and tabs, upper-cased as both programs do it
// on DOS (only 'a' to 'z' change; as typed when `upperCase` is false), and
// returns how many bytes it copied: at most `capacity`; the rest is cut
// (after the trailing blanks have gone, so a name too long stays too long).
// A NUL goes behind them, so `out` must hold capacity + 1 bytes. Everything
// else is kept as typed, NULs too: what the name may hold is each program's
// own check.
//
// Trailing blanks go because command interpreters leave them there: FreeCOM
// hands over `PROG FILE > NUL` as the tail " FILE ", and a batch file's
// line may end in blanks or tabs no one sees.
uint16_t trimCommandTail(const char* tail, uint16_t length, char* out, uint16_t capacity, bool upperCase = true);
