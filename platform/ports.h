// I/O ports (timer, speaker gate, display status).
#pragma once

#include <cstdint>

namespace platform {

uint8_t readPort(uint16_t port);
void writePort(uint16_t port, uint8_t value);

}  // namespace platform
