// Fake process, ticks, DOS memory and ports.
#include "platform/dos_memory.h"
#include "platform/memory_block.h"
#include "platform/ports.h"
#include "platform/process.h"
#include "platform/ticks.h"
#include "tests/fakes/fake_internal.h"

namespace fake {
namespace {

// All the state sits in one object, so resetAll() restores every default by assigning a new one,
// and a field added here needs only its initializer.
struct System {
  platform::DosVersion version{5, 0};
  std::string tail;
  // Where each argument lies in the tail, once setCommandArguments() chose
  // the Linux rule for switches.
  bool argumentRule = false;
  std::vector<std::pair<uint16_t, uint16_t>> arguments;
  bool memoryRefused = false;
  // Empty until the block is handed out, which is how obtainMemoryBlock() knows a second request.
  std::vector<uint8_t> block;
  std::string output;
  uint32_t tick = 0;
  std::function<void(uint32_t)> pauseHook;
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20, 0);
  std::vector<MemoryAccess> accesses;
  uint16_t ownPsp = 0x1000;
  std::vector<PortWrite> ports;
  uint8_t lastPortValue[0x400] = {};
  std::function<uint8_t(uint16_t)> portReader;
};

System sys;

// The real-mode rule, segment times 16 plus offset: 0xB800:0x0010 gives 0xB8010. Nothing wraps at
// 1 MB, so 0xFFFF:0x0010 gives 0x100000, one past the last byte of the image.
uint32_t linear(uint16_t segment, uint16_t offset) { return (static_cast<uint32_t>(segment) << 4) + offset; }

uint8_t& memoryAt(uint32_t address, bool write) {
  // Logged ahead of the bounds check in at(), so an access past the image is in the log although
  // it throws.
  sys.accesses.push_back(MemoryAccess{address, write});
  return sys.memory.at(address);
}

}  // namespace

void resetAll() {
  resetFiles();
  sys = System{};
}

void setDosVersion(uint8_t major, uint8_t minor) { sys.version = platform::DosVersion{major, minor}; }
void setCommandTail(const std::string& tail) {
  sys.tail = tail;
  // A plain tail has no argument boundaries, so switchMayStandAt() accepts every place again.
  sys.argumentRule = false;
}
void setCommandArguments(const std::vector<std::string>& arguments) {
  sys.tail.clear();
  sys.arguments.clear();
  sys.argumentRule = true;
  for (const std::string& argument : arguments) {
    // The space is added before the start is taken, so the start is that of the argument itself.
    // The arguments "/a" and "x y" give the tail "/a x y" and the pairs (0, 2) and (3, 3).
    if (!sys.arguments.empty()) sys.tail += ' ';
    sys.arguments.emplace_back(static_cast<uint16_t>(sys.tail.size()), static_cast<uint16_t>(argument.size()));
    sys.tail += argument;
  }
}
void refuseMemoryBlock() { sys.memoryRefused = true; }
const std::vector<uint8_t>& memoryBlock() { return sys.block; }
const std::string& standardOutput() { return sys.output; }
void clearStandardOutput() { sys.output.clear(); }
uint32_t elapsedTicks() { return sys.tick; }
void onPause(std::function<void(uint32_t)> hook) { sys.pauseHook = std::move(hook); }
std::vector<uint8_t>& memoryImage() { return sys.memory; }
void setOwnPspSegment(uint16_t segment) { sys.ownPsp = segment; }
const std::vector<MemoryAccess>& memoryAccessLog() { return sys.accesses; }
void clearMemoryAccessLog() { sys.accesses.clear(); }
const std::vector<PortWrite>& portWrites() { return sys.ports; }
void onPortRead(std::function<uint8_t(uint16_t)> reader) { sys.portReader = std::move(reader); }

}  // namespace fake

namespace platform {

DosVersion dosVersion() { return fake::sys.version; }

const char* commandTail(uint16_t& length) {
  // A DOS command tail holds at most 127 characters. A tail of 200 is reported as 127 long, while
  // the stored string stays whole.
  length = static_cast<uint16_t>(fake::sys.tail.size() < 127 ? fake::sys.tail.size() : 127);
  // Points into the stored string, so it holds only until the tail is set again or reset.
  return fake::sys.tail.data();
}

// Under the argument rule a switch must be one whole argument. In the tail "/a x y" with the pairs
// (0, 2) and (3, 3), the place (0, 2) is accepted, but the "y" at (5, 1) is not.
bool switchMayStandAt(uint16_t start, uint16_t length) {
  if (!fake::sys.argumentRule) return true;
  for (const auto& argument : fake::sys.arguments)
    if (argument.first == start && argument.second == length) return true;
  return false;
}

void writeStandardOutput(const char* text, uint16_t length) { fake::sys.output.append(text, length); }

void* obtainMemoryBlock(uint16_t size) {
  // The block is handed out once; asking again gives null, just as a refusal does.
  if (fake::sys.memoryRefused || !fake::sys.block.empty()) return nullptr;
  fake::sys.block.assign(size, 0);
  return fake::sys.block.data();
}

// The exception keeps the code after the call from running, as a real exit would, and lets the
// test see the status.
void exitProcess(uint8_t status) { throw fake::ProcessExit{status}; }

// Tick 256 reads as 0, so a caller must take differences modulo 256.
uint8_t readTickLow() { return static_cast<uint8_t>(fake::sys.tick); }

void pauseBriefly() {
  // The hook runs before the tick advances, so the first pause after a reset passes 0.
  if (fake::sys.pauseHook) fake::sys.pauseHook(fake::sys.tick);
  ++fake::sys.tick;
}

uint16_t ownPspSegment() { return fake::sys.ownPsp; }

uint8_t readMemoryByte(uint16_t segment, uint16_t offset) {
  return fake::memoryAt(fake::linear(segment, offset), false);
}

uint16_t readMemoryWord(uint16_t segment, uint16_t offset) {
  const uint8_t low = readMemoryByte(segment, offset);
  // The offset wraps inside the segment: a word at 0xFFFF takes its high byte from offset 0. A
  // word read leaves two entries in the access log.
  const uint8_t high = readMemoryByte(segment, static_cast<uint16_t>(offset + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

void writeMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  fake::memoryAt(fake::linear(segment, offset), true) = value;
}

void moveMemoryBytes(uint16_t segment, uint16_t from, uint16_t to, uint16_t count) {
  std::vector<uint8_t> copy;
  // Every byte is read before the first is written, so overlapping ranges move correctly in both
  // directions.
  for (uint16_t i = 0; i < count; ++i) copy.push_back(readMemoryByte(segment, static_cast<uint16_t>(from + i)));
  for (uint16_t i = 0; i < count; ++i) writeMemoryByte(segment, static_cast<uint16_t>(to + i), copy[i]);
}

uint8_t readPort(uint16_t port) {
  // A reader set by the test answers for all ports, and values written earlier are then not looked
  // at.
  if (fake::sys.portReader) return fake::sys.portReader(port);
  return port < 0x400 ? fake::sys.lastPortValue[port] : 0;
}

void writePort(uint16_t port, uint8_t value) {
  // The tick kept with each write shows how many pauses lay between two writes.
  fake::sys.ports.push_back(fake::PortWrite{port, value, fake::sys.tick});
  if (port < 0x400) fake::sys.lastPortValue[port] = value;
}

}  // namespace platform
