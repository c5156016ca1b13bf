// The keys of a Linux pager while a file is shown, where the target's users
// expect them (platform::viewerTakesPagerKeys(): on Linux, not on DOS, where
// only the PC keys act). At the file prompt and the Find and Go to line
// prompts these keys are typed as any other.
//
//   j e Enter ^N ^E ^J, Down     one row down
//   k y ^P ^Y ^K, Up             one row up
//   f Space ^F ^V, PgDn          a window down
//   b ^B, PgUp                   a window up
//   d ^D, u ^U                   half a window down, up
//   g <, Home                    the first line; N g: line N
//   G >, End                     the last line; N G: line N
//   N % or N p                   N per cent into the file (% or p alone: 0)
//   m and a letter               marks the top row as that letter
//   ' and a letter               back to the mark; '' to where the last jump
//                                started (viewer/commands/marks.h)
//   r ^R ^L                      draws the screen again, all of it
//   = ^G                         the name, the lines shown, the total, the
//                                bytes and the percentage on the bottom row
//   :                            a command of one more key
//                                (viewer/commands/colon_commands.h)
//   q Q                          quit, as Esc
//   h H                          the keys, as F1
//   /                            find, as Alt+F
// "?", n and N are Find's own (viewer/commands/find_command.h); a number
// before n and N (and F3 and Shift+F3) repeats them, and each is a jump.
// Down, Up, PgDn, PgUp, Home, End and Alt+G act as their twins above (a
// number before them counts the same way).
// The F-keys, the Alt keys and the other PC keys keep their meaning.
//
// A number typed before a key (viewer/commands/number_prefix.h) shows on
// the bottom row as it is typed; Esc drops it, and so does any key that
// takes none (the key then acts as without it). It repeats the row and
// window moves (j k f b and their twins) and n and N; before g, G, < and >
// it is a line to go to, before % and p a percentage; before d and u it is
// how many rows they move, then and from then on (0 goes back to half a
// window).
//
// Decisions:
// - A repeated move is carried out by the engine one step at a time, each
//   step drawn but only the last one shown; it stops early where the
//   window moves no further (the end of the file shows, the first row is
//   on top, no further match). Keys typed meanwhile wait for it and are
//   acted on afterwards, as typed; but Esc stops it where it has come (a
//   hundred thousand rows take a few seconds), and does not quit.
// - A jump is a key that goes to the first or last line, a line number, a
//   percentage, a mark or a match, or the go-to prompt: where it moved the
//   window, '' goes back to where it started.
// - m or ' followed by a key that names no mark does nothing; ' and a
//   letter not marked shows "Mark not set" for the message's pause.
#pragma once

#include "viewer/screen/keyboard.h"
#include "viewer/viewer_state.h"

namespace viewer {

// What a pager key does.
enum class PagerCommand : uint8_t {
  None,  // not a pager key: the key goes on as it is
  RowDown,
  RowUp,
  PageDown,
  PageUp,
  HalfDown,
  HalfUp,
  FirstLine,
  LastLine,
  Percent,
  Mark,
  GoToMark,
  Redraw,
  ShowPlace,
  Colon,
  Quit,
  Help,
  GoToPrompt,
  Find,
  FindAgain,
};

PagerCommand pagerCommandOf(KeyCode key);

// Acts on the pager key in state.browseKey before the viewer's own keys
// and the engine see it: what it stands for is left in browseKey (a PC
// key) and params.seekPos; Key::None when it was done here. Waits for the
// keys that follow a number, m, ' and ":" on the bottom row.
void takePagerKey(ViewerState& state);

// After the engine's call that followed: notes where a jump started, and
// goes on with a repeated move (the key the engine polled is given back to
// the keyboard's feed, to be acted on after the move).
void followPagerMove(ViewerState& state);

// Whether a repeated move goes on (its windows are not shown).
bool pagerMoveGoesOn();

// Forgets what an earlier run left: no move going on, d and u by half a
// window, the marks (marks.h) unset.
void forgetPagerKeys();

}  // namespace viewer
