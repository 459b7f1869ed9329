#pragma once
// Whether another running copy of the game owns the store file, known by other means than the
// file's lock: the browser's tabs share one storage but no file locks, so the page takes a Web Lock
// before the game starts (app/web/shell.js). On the desktop the file lock alone decides.
#include <filesystem>

namespace engine {

bool store_owned_elsewhere(const std::filesystem::path& file);

}  // namespace engine
