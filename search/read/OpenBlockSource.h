#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "BlockSource.h"
#include "ParallelSettings.h"

namespace talvane {

// How a base file is read.
struct SourceSettings {
    enum class Access {
        MapWhenPossible,  // mapped: looked at where the system keeps it, without a copy
        ReadOnly          // read through a buffer that grows to the longest line
    };
    std::size_t blockSize = BlockSource::kDefaultBlockSize;
    Access access = Access::MapWhenPossible;
    // When a mapped file is searched and counted by several threads.
    ParallelSettings parallel{};
};

struct OpenedSource {
    std::unique_ptr<BlockSource> blocks;  // null when the file cannot be opened
    int errorNumber = 0;                  // why not, as the system tells it
    std::string reason;                   // and in French
};

// A base file opened for reading only: its descriptor (the caller closes it) and size, or why it
// cannot be read (fd -1).
struct OpenedFile {
    int fd = -1;
    std::size_t size = 0;
    int errorNumber = 0;
    std::string reason;  // in French
};
// Opens a readable regular file for reading only; a directory, a FIFO or a device is refused.
OpenedFile OpenBaseFile(const std::string& fileName);

// Opens a readable regular file for reading only; a directory, a FIFO or a device is refused. A
// non-empty file is mapped when the settings allow and the system agrees, else read through a
// buffer (no address space left, say): both give the same blocks.
OpenedSource OpenBlockSource(const std::string& fileName, const SourceSettings& settings = {});

}  // namespace talvane
