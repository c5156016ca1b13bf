// How the kind of display adapter is decided from the hardware's answers.
// The decision is a pure function of those answers, so that every
// combination can be checked without the hardware.
#pragma once

#include <cstdint>

#include "viewer/screen.h"

// What the display answered when it was asked, once, at detection.
struct DisplayAnswers {
  bool monochromeController;  // the BIOS records CRT controller port 3B4h
  bool herculesToggleSeen;    // bit 7 of port 3BAh changed while it was read
  uint8_t combinationAl;      // display-combination query (INT 10h AX=1A00h)
  uint8_t combinationBl;      //   AL 1Ah where supported; BL the active display
  uint8_t egaBh;              // EGA information query (INT 10h AH=12h BL=10h)
  uint8_t egaBl;              //   answered when BL is no longer 10h
  uint8_t egaCl;              //   the switch settings
};

// The display class, decided in this order: Hercules probe, display
// combination, EGA information, then monochrome adapter, CGA or MCGA.
DisplayClass classifyDisplay(const DisplayAnswers& answers);

// Whether `displayClass` shows colour while the BIOS reports `videoMode`.
bool showsColour(DisplayClass displayClass, uint8_t videoMode);

// Forgets the class found so far: the next operation that needs it detects
// the display again. Only the test fakes call this, when they reset.
void forgetDisplayClass();
