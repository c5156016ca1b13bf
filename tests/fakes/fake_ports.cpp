// Fake I/O ports behind platform/ports.h: writes are recorded with the
// tick count; reads give what a test decides, by default the last value
// written.
#include "platform/ports.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

constexpr uint16_t kPortCount = 0x400;

struct Ports {
  std::vector<PortWrite> writes;
  uint8_t lastValue[kPortCount] = {};
  std::function<uint8_t(uint16_t)> reader;
};

Ports ports;

}  // namespace

void resetPorts() { ports = Ports{}; }

const std::vector<PortWrite>& portWrites() { return ports.writes; }
void onPortRead(std::function<uint8_t(uint16_t)> reader) { ports.reader = std::move(reader); }

}  // namespace fake

namespace platform {

uint8_t readPort(uint16_t port) {
  if (fake::ports.reader) return fake::ports.reader(port);
  return port < fake::kPortCount ? fake::ports.lastValue[port] : 0;
}

void writePort(uint16_t port, uint8_t value) {
  fake::ports.writes.push_back(fake::PortWrite{port, value, fake::currentTick()});
  if (port < fake::kPortCount) fake::ports.lastValue[port] = value;
}

}  // namespace platform
