#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace talvane {

// The reason for a system error, in French: our own words for every cause a user can meet (no
// space, read-only, permission, missing, a directory, a device or socket, a closed output, ...),
// and "erreur système n° N" for the rest. Never English, never depends on the process locale.
std::string FrenchReason(int error);

// A write past the file-size limit (ulimit -f) then fails with EFBIG, as on a full disk, instead
// of ending the process by SIGXFSZ. Both programs call it at start.
void TreatFileSizeLimitAsWriteError();

// read() that resumes after a signal. Returns the bytes read, 0 at the end, -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size);
// Reads `size` bytes at `offset` whole (pread, resumed after signals and short reads): 0 when
// done, else the system's error number, or -1 when the file ends before them (it was cut shorter).
int ReadWholeAt(int fd, char* into, std::size_t size, std::size_t offset);
// Writes every byte, resuming after signals and short writes. False with errno set.
bool WriteAll(int fd, std::string_view data);

}  // namespace talvane
