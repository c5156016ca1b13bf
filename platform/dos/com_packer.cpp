// com_packer PROGRAM.elf IMAGE OUTPUT.COM: writes the packed form of a .COM
// program (see com_pack.h). IMAGE is the flat image copied out of the linked
// PROGRAM.elf, whose symbols say where the start-up code ends
// (__startup_end), where the start-up code's words for the packer lie
// (fileSummedLength and fileSum at its start, packedLength and unpackedEnd
// side by side further on), where the sum of the file starts
// (fileSummedFrom) and how high the compressed bytes may reach while they
// are unpacked (__stack_floor). A program that packing would not make
// smaller, or whose compressed bytes would not fit below __stack_floor
// above the unpacked program, is written as it is (and its file is not
// checked when it starts).
//
// A build tool, run on the build machine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/com_pack.h"

namespace {

constexpr uint32_t kLoadAddress = 0x100;  // DOS loads a .COM program here

bool readFile(const char* name, std::vector<uint8_t>& bytes) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

uint32_t little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}

// The values of the named symbols of a 32-bit little-endian ELF file; false
// when it is not one or a name is missing.
bool readSymbols(const std::vector<uint8_t>& elf, std::map<std::string, uint32_t>& symbols) {
  static const uint8_t kElf32LittleEndian[] = {0x7F, 'E', 'L', 'F', 1, 1};
  if (elf.size() < 52 || !std::equal(std::begin(kElf32LittleEndian), std::end(kElf32LittleEndian), elf.begin())) {
    return false;
  }
  const uint32_t sections = little(elf, 32, 4);
  const uint32_t sectionSize = little(elf, 46, 2);
  const uint32_t sectionCount = little(elf, 48, 2);
  if (sectionSize < 40 || sections + uint64_t{sectionSize} * sectionCount > elf.size()) return false;
  auto field = [&](uint32_t section, int offset) { return little(elf, sections + section * sectionSize + offset, 4); };
  for (uint32_t section = 0; section < sectionCount; ++section) {
    if (field(section, 4) != 2) continue;  // SHT_SYMTAB
    const uint32_t table = field(section, 16), tableSize = field(section, 20), link = field(section, 24);
    if (link >= sectionCount || uint64_t{table} + tableSize > elf.size()) return false;
    const uint32_t names = field(link, 16), namesSize = field(link, 20);
    if (uint64_t{names} + namesSize > elf.size()) return false;
    for (uint32_t at = table; at + 16 <= table + tableSize; at += 16) {
      const uint32_t name = little(elf, at, 4);
      if (name >= namesSize) return false;
      const char* text = reinterpret_cast<const char*>(elf.data() + names + name);
      const std::string symbol(text, strnlen(text, namesSize - name));
      auto wanted = symbols.find(symbol);
      if (wanted != symbols.end()) wanted->second = little(elf, at + 4, 4);
    }
  }
  for (const auto& [name, value] : symbols) {
    if (value == UINT32_MAX) {
      std::fprintf(stderr, "com_packer: no symbol %s\n", name.c_str());
      return false;
    }
  }
  return true;
}

bool writeFile(const char* name, const std::vector<uint8_t>& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

void putWord(std::vector<uint8_t>& bytes, uint32_t address, uint32_t value) {
  bytes[address - kLoadAddress] = static_cast<uint8_t>(value);
  bytes[address - kLoadAddress + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: com_packer PROGRAM.elf IMAGE OUTPUT.COM\n");
    return 2;
  }
  std::vector<uint8_t> elf, image;
  if (!readFile(argv[1], elf) || !readFile(argv[2], image)) {
    std::fprintf(stderr, "com_packer: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  std::map<std::string, uint32_t> symbols{{"__startup_end", UINT32_MAX}, {"fileSummedLength", UINT32_MAX},
                                          {"fileSum", UINT32_MAX},       {"fileSummedFrom", UINT32_MAX},
                                          {"packedLength", UINT32_MAX},  {"unpackedEnd", UINT32_MAX},
                                          {"__stack_floor", UINT32_MAX}};
  if (!readSymbols(elf, symbols)) {
    std::fprintf(stderr, "com_packer: %s: not a program with the start-up code's symbols\n", argv[1]);
    return 1;
  }
  const uint32_t startupEnd = symbols["__startup_end"], floor = symbols["__stack_floor"];
  const uint32_t imageEnd = kLoadAddress + static_cast<uint32_t>(image.size());
  const char* const words[] = {"fileSummedLength", "fileSum", "packedLength", "unpackedEnd"};
  for (const char* word : words) {
    const uint32_t address = symbols[word];
    if (address < kLoadAddress || address + 2 > startupEnd || little(image, address - kLoadAddress, 2) != 0) {
      std::fprintf(stderr, "com_packer: %s: %s is not a zero word in the start-up code\n", argv[1], word);
      return 1;
    }
  }
  const uint32_t summedFrom = symbols["fileSummedFrom"];
  if (startupEnd < kLoadAddress || startupEnd > imageEnd || imageEnd > floor || summedFrom < kLoadAddress ||
      summedFrom >= startupEnd || symbols["fileSum"] + 2 > summedFrom) {
    std::fprintf(stderr, "com_packer: %s: the start-up code or the image is out of place\n", argv[1]);
    return 1;
  }

  // The words are written into the file after the packing, so no copy may
  // read them.
  std::vector<compack::Unread> unread;
  for (const char* word : words) unread.push_back({symbols[word] - kLoadAddress, symbols[word] + 2 - kLoadAddress});
  const size_t from = startupEnd - kLoadAddress;
  const std::vector<uint8_t> packed = compack::packProgram(image, from, unread);
  std::vector<uint8_t> output(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(from));
  putWord(output, symbols["packedLength"], static_cast<uint32_t>(packed.size()));
  putWord(output, symbols["unpackedEnd"], imageEnd);
  // The check unpacks behind the start-up code as the file holds it.
  std::vector<uint8_t> check = output;
  check.resize(image.size());
  if (!compack::unpackProgram(packed, check, from, image.size()) ||
      !std::equal(check.begin() + static_cast<std::ptrdiff_t>(from), check.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(from))) {
    std::fprintf(stderr, "com_packer: %s: the packed form does not unpack to the program\n", argv[1]);
    return 1;
  }
  // Moved up to end at the floor, the compressed bytes must lie above the
  // unpacked program.
  const bool pays = packed.size() < image.size() - from;
  const bool fits = packed.size() <= floor - imageEnd;
  if (pays && fits) {
    output.insert(output.end(), packed.begin(), packed.end());
    // The sum over the file from the first byte behind the check's two
    // words to its end, the length included.
    const size_t summed = summedFrom - kLoadAddress;
    putWord(output, symbols["fileSummedLength"], static_cast<uint32_t>(output.size() - summed));
    putWord(output, symbols["fileSum"],
            compack::fileSum(std::vector<uint8_t>(output.begin() + static_cast<std::ptrdiff_t>(summed), output.end())));
    std::printf("com_packer: %s: %zu bytes, %zu unpacked\n", argv[3], output.size(), image.size());
  } else {
    std::printf("com_packer: %s written as it is: packing %s\n", argv[3],
                pays ? "leaves too little room to unpack" : "would not make it smaller");
    output = image;
  }
  if (!writeFile(argv[3], output)) {
    std::fprintf(stderr, "com_packer: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
