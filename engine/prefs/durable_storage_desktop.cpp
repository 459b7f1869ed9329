/*
 * Desktop versions: no refusal, nothing to copy, no copy failure.
 */
#include "engine/prefs/durable_storage.h"

namespace engine {

std::string storage_refusal() { return {}; }
void persist_storage(bool) {}
std::optional<StorageCopyFailure> storage_copy_failure() { return std::nullopt; }

}  // namespace engine
