#pragma once
// Where the store's folder lives beyond the process. On the desktop it is on disk, and SQLite's synced
// commit is durable by itself. In the browser the folder is in memory and copied to the page's
// persistent storage (IndexedDB), which the browser may refuse (private mode, quota).
#include <optional>
#include <string>

namespace engine {

// Why the platform keeps nothing for this run ("" when it does). Known before the store opens.
std::string storage_refusal();
// Copies what the store wrote to the platform's storage. hold_frames: the game's next frame waits
// until the copy is durable. The browser reports a refusal met here once, on the console.
void persist_storage(bool hold_frames);

// Why the last copy to the platform's storage failed (the browser's storage cleared, full or
// closed while playing), or nothing when it was kept. The store reads it each frame for the
// not-saved notice; the next save copies everything again.
struct StorageCopyFailure {
  std::string why;
  bool full = false;  // for want of room
};
std::optional<StorageCopyFailure> storage_copy_failure();

}  // namespace engine
