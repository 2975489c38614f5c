#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace talvane {

// The reason for a system error, in French: our own words for the usual causes (no space,
// read-only, permission, missing, a directory, an input/output error, no memory), the system's
// text for the rest. Never depends on the process locale.
std::string FrenchReason(int error);

// read() that resumes after a signal. Returns the bytes read, 0 at the end, -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size);
// Writes every byte, resuming after signals and short writes. False with errno set.
bool WriteAll(int fd, std::string_view data);

}  // namespace talvane
