// Installing and removing the INT 24h handler of critical_entry.S.
#include "platform/critical_error.h"

#include "platform/process.h"

extern "C" {
void criticalErrorEntry();
// Written by the handler through CS; volatile because they change inside
// system calls.
volatile uint8_t criticalPending;
volatile uint8_t criticalDeviceCode;
volatile uint16_t criticalExtendedCode;
volatile uint8_t criticalUseExtendedCode;
volatile uint8_t criticalTrustFailFlag;
}

namespace platform {

uint32_t installCriticalErrorHandler() {
  criticalPending = 0;
  // The extended error call exists from DOS 3 on.
  const DosVersion version = dosVersion();
  criticalUseExtendedCode = version.major >= 3 ? 1 : 0;
  // The handler trusts its "fail allowed" flag from DOS 3.10 on; on DOS 2.x
  // and 3.0 those bits are not dependable, and it answers "ignore" there.
  criticalTrustFailFlag = version.major > 3 || (version.major == 3 && version.minor >= 10) ? 1 : 0;
  uint16_t segment, offset;
  uint16_t ax = 0x3524;  // get the INT 24h vector into ES:BX
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
               : "+a"(ax), "=r"(segment), "=b"(offset)
               :
               : "memory");
  ax = 0x2524;  // set the INT 24h vector from DS:DX
  asm volatile("int $0x21" : "+a"(ax) : "d"(&criticalErrorEntry) : "memory");
  return (static_cast<uint32_t>(segment) << 16) | offset;
}

void restoreCriticalErrorHandler(uint32_t previous) {
  uint16_t ax = 0x2524;
  asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
               : "+a"(ax)
               : "d"(static_cast<uint16_t>(previous)), "r"(static_cast<uint16_t>(previous >> 16))
               : "memory");
}

bool takeCriticalError(CriticalError& error) {
  if (criticalPending == 0) return false;
  criticalPending = 0;
  error.deviceCode = criticalDeviceCode;
  error.extendedCode = criticalExtendedCode;
  return true;
}

}  // namespace platform
