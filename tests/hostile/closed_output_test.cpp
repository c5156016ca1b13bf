// Standard output that nobody reads any more: a pipe whose reading end is
// closed. Writing to it loses the text and nothing else; the program is not
// ended by SIGPIPE, and no SIGPIPE is left pending for later.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "platform/process.h"

namespace {

class ClosedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    savedOutput_ = dup(STDOUT_FILENO);
    ASSERT_GE(savedOutput_, 0);
    ASSERT_EQ(dup2(ends[1], STDOUT_FILENO), STDOUT_FILENO);
    close(ends[1]);
  }
  void TearDown() override {
    dup2(savedOutput_, STDOUT_FILENO);
    close(savedOutput_);
  }

  static bool pipeSignalPending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
  }

 private:
  int savedOutput_ = -1;
};

TEST_F(ClosedOutputTest, WriteIsLostAndTheProgramGoesOn) {
  // With SIGPIPE at its default action, a write that raised it would end
  // this test program.
  struct sigaction previous {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &byDefault, &previous);
  platform::writeStandardOutput("lost\r\n", 6);
  platform::writeStandardOutput("", 0);
  EXPECT_FALSE(pipeSignalPending());
  sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(ClosedOutputTest, CallersOwnBlockedPipeSignalStaysAsItWas) {
  // A program that blocks SIGPIPE itself keeps it blocked, and a SIGPIPE it
  // had pending stays pending for it.
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &previous);
  raise(SIGPIPE);
  platform::writeStandardOutput("lost\r\n", 6);
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_TRUE(sigismember(&mask, SIGPIPE));
  EXPECT_TRUE(pipeSignalPending());
  const timespec noWait{0, 0};
  EXPECT_EQ(sigtimedwait(&pipeSignal, nullptr, &noWait), SIGPIPE);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace
