// The one way the DOS services call the BIOS (INT 10h, INT 16h) from inline
// assembly.
//
// Some BIOSes save only the 16-bit registers around code of their own that
// uses 32-bit ones, and some lose BP (and, in the scroll service, DS). The
// compiled code keeps values in the upper halves of registers and
// addresses the stack through all of ESP. So every BIOS call:
// - saves all of EBP itself;
// - makes ESP's upper half 0 again, as the start-up code set it;
// - names each of EAX, EBX, ECX, EDX, ESI and EDI as an output or a
//   clobber (an input register is an in-out operand), so that the compiler
//   keeps nothing in any of them across the call.
#pragma once

// The instructions around INT `vector` (a string literal: "0x10").
#define BIOS_INT(vector) "pushl %%ebp\n\tint $" vector "\n\tmovzwl %%sp, %%esp\n\tpopl %%ebp\n\t"
