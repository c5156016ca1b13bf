// The command tail as both programs take it.
#pragma once

#include <cstdint>

// Copies the command tail `tail` (`length` bytes) into `out` without its
// leading blanks and tabs, upper-cased as both programs do it on DOS (only
// 'a' to 'z' change; as typed when `upperCase` is false), and returns how many bytes it copied: at most `capacity`;
// the rest is cut. A NUL goes behind them, so `out` must hold capacity + 1
// bytes. Everything else is kept as typed, trailing blanks and NULs too:
// what the name may hold is each program's own check.
uint16_t trimCommandTail(const char* tail, uint16_t length, char* out, uint16_t capacity, bool upperCase = true);
