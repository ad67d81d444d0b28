#pragma once
// Opening a file that someone else may have put in the game's way. A FIFO would hold open() (and
// the game's frame) until a writer or reader came; a device or a folder is nothing the game should
// read or append to; a symbolic link left in the data folder would carry the game's writes outside
// it. OpenRegularFile never waits on open and takes only a regular file, and by default does not
// follow a final symbolic link.
//
//   std::string why;
//   const int fd = OpenRegularFile(file, O_WRONLY | O_APPEND | O_CREAT, 0600, &why);
//   if (fd < 0) say("cannot write " + file + ": " + why);
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ts {

enum class FinalLink { Refused, Followed };

// open(2) of `file` with `flags` (O_CLOEXEC always added) and `mode`, without blocking, and a descriptor
// only for a regular file, in blocking mode again; -1 with the reason in *why (when given) otherwise:
// "it is a symbolic link", "it is not a regular file", or the system's reason.
int OpenRegularFile(const std::filesystem::path& file, int flags, mode_t mode, std::string* why,
                    FinalLink link = FinalLink::Refused);

}  // namespace ts
