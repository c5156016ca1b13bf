// Find's search (viewer/engine/find_text.h) run on the fake file F.TXT, as
// the engine runs it on the file it shows: through a handle opened for it,
// which the search leaves open and beside which it opens no other.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/fakes/fake_platform.h"
#include "viewer/engine/find_text.h"

namespace find_driver {

inline bool keepGoing(platform::FileOffset, platform::FileOffset) { return true; }

// The match's offset; -1: not found, -2: stopped, -3: failed, -4: the
// file got shorter.
inline int64_t findInTestFile(const viewer::FindRequest& request, viewer::FindProgress progress = keepGoing) {
  using viewer::FindOutcome;
  platform::FileOffset match = 0;
  std::vector<uint8_t> work(viewer::kFindWorkSize);
  uint16_t handle = 0;
  EXPECT_EQ(platform::openForReading("F.TXT", handle), 0);
  const FindOutcome outcome = viewer::findText(handle, request, progress, work.data(), match);
  EXPECT_EQ(fake::openHandleCount(), 1);
  EXPECT_EQ(platform::closeFile(handle), 0) << "the handle stays open";
  switch (outcome) {
    case FindOutcome::Found:
      return static_cast<int64_t>(match);
    case FindOutcome::NotFound:
      return -1;
    case FindOutcome::Stopped:
      return -2;
    case FindOutcome::Failed:
      return -3;
    case FindOutcome::Shortened:
      return -4;
  }
  return -6;
}

}  // namespace find_driver
