// The keys fed ahead of the keyboard. See key_feed.h.
#include "viewer/screen/key_feed.h"

namespace viewer {
namespace {

struct KeyFeed {
  platform::Keystroke keys[kFedKeyRoom];
  uint16_t count;  // keys added
  uint16_t next;   // the next key to take
  bool released;   // the window has shown a file
};
KeyFeed feed;

}  // namespace

bool addFedKey(platform::Keystroke key) {
  if (feed.count == kFedKeyRoom) return false;
  feed.keys[feed.count++] = key;
  return true;
}

uint16_t fedKeyCount() { return static_cast<uint16_t>(feed.count - feed.next); }

platform::Keystroke fedKey(uint16_t index) { return feed.keys[feed.next + index]; }

void releaseFedKeys() { feed.released = true; }

bool takeFedKey(platform::Keystroke& key) {
  if (!feed.released || feed.next == feed.count) return false;
  key = feed.keys[feed.next++];
  return true;
}

void forgetFedKeys() { feed = KeyFeed{}; }

}  // namespace viewer
