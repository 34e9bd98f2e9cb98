// The files a run writes before they take their final names (a picture, a
// map, a polygon file and its parts): while one is registered here, a stop
// signal that ends the run removes it, so an interrupted command leaves no
// temporary file behind.
//
// The registry is fixed static storage, so the signal handler can walk it:
// registering copies the path into a free slot, and removal is unlink(2),
// which a handler may call. Any thread may register and unregister.
#pragma once

#include <cstddef>
#include <string>

namespace zamborix {

// The most paths registered at once, and the longest path kept.
inline constexpr size_t TEMPORARY_FILES_MOST = 32;
inline constexpr size_t TEMPORARY_PATH_MOST_BYTES = 4096;

// false when every slot is taken or the path is too long (the file is
// then not removed by a stop signal; nothing else changes).
bool register_temporary_file(const std::string& path);
void unregister_temporary_file(const std::string& path);

// Removes every registered file. Safe in a signal handler.
void remove_temporary_files();

}  // namespace zamborix
