# Writes OUTPUT, a C++ source whose StarterAbbreviations() gives the bytes of INPUT as they are.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.new
"// Generated from ABREVIATIONS.CSV by EmbedStarterList.cmake: edit that file, not this one.
#include \"StarterAbbreviations.h\"

namespace talvane::suggest {

namespace {

const char kStarterList[] = {
    ${bytes}'\\0'};

}  // namespace

std::string_view StarterAbbreviations() { return {kStarterList, ${size}}; }

}  // namespace talvane::suggest
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
