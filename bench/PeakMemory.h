#pragma once

#include <fstream>
#include <string>

namespace talvane::bench {

// Peak resident memory of this process (since start, or since ResetPeak), in MiB.
inline double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace talvane::bench
