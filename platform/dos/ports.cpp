// I/O ports.
#include "platform/ports.h"

namespace platform {

uint8_t readPort(uint16_t port) {
  uint8_t value;
  // Volatile keeps every read, since a port's answer can change between two.
  asm volatile("inb %w1, %0" : "=a"(value) : "d"(port));
  return value;
}

// DX can name ports above 255; an immediate operand cannot.
void writePort(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "d"(port)); }

}  // namespace platform
