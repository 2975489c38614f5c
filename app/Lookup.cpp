#include "Lookup.h"

#include <cstdio>

int RunLookup(int, char*[]) {
    std::fputs("talvane cherche : pas encore disponible\n", stderr);
    return 2;
}
