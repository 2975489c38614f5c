#pragma once

#include <string>

namespace talvane {

// Why answers could not be exported: the system's error number (0 when the content itself is
// refused) and the reason in French, a sentence part without its capital or final full stop, as
// FrenchReason gives them.
struct ExportFailure {
    int errorNumber = 0;
    std::string reason;

    explicit operator bool() const { return !reason.empty(); }
};

}  // namespace talvane
