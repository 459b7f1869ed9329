/*
 * Desktop stubs: storage is never refused and persisting does nothing.
 */
#include "engine/prefs/durable_storage.h"

namespace engine {

std::string storage_refusal() { return {}; }
void persist_storage(bool) {}

}  // namespace engine
