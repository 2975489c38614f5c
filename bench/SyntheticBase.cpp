#include "SyntheticBase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace talvane::bench {

void WriteBase(const std::string& path, int lines) {
    static const char* const kWords[] = {
        "TUMEUR",      "MALIGNE",   "BENIGNE",      "DU",           "DE",           "LA",
        "DES",         "COL",       "FEMUR",        "TIBIA",        "PERONE",       "INFECTION",
        "AIGUE",       "CHRONIQUE", "SAI",          "AUTRES",       "PRECISEES",    "LESION",
        "TRAUMATIQUE", "GAUCHE",    "DROIT",        "DIABETE",      "SUCRE",        "INSULINODEPENDANT",
        "AVEC",        "SANS",      "COMPLICATION", "HERNIE",       "INGUINALE",    "OCCLUSION",
        "GANGRENE",    "ASTHME",    "BRONCHITE",    "PNEUMOPATHIE", "INSUFFISANCE", "CARDIAQUE",
        "RENALE",      "HEPATIQUE", "LUXATION",     "EPAULE",       "GENOU",        "HANCHE"};
    constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    std::mt19937 random(1997);
    std::string out;
    out.reserve(64 << 20);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < lines; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%c%02d.%d;", 'A' + i % 26, (i / 26) % 100, i % 10);
        std::string line = code;
        if (i % 2 == 0) line += kCommonTerm, line += ' ';
        if (i % 200'000 == 777) line += kRareTerm, line += ' ';
        while (line.size() < 56) {
            line += kWords[random() % kWordCount];
            line += ' ';
        }
        line.pop_back();
        out += line;
        out += "\r\n";
        if (out.size() > (60 << 20)) file.write(out.data(), static_cast<std::streamsize>(out.size())), out.clear();
    }
    FinishOnDisk(file, out, path);
}

void WriteComparedBases(const std::string& oldPath, const std::string& newPath, int lines) {
    static const char* const kWords[] = {"TUMEUR",   "MALIGNE",     "BENIGNE", "DU",        "DE",      "LA",
                                         "COL",      "FEMUR",       "TIBIA",   "INFECTION", "AIGUE",   "CHRONIQUE",
                                         "SAI",      "TRAUMATIQUE", "GAUCHE",  "DROIT",     "DIABETE", "HERNIE",
                                         "FRACTURE", "\xC9PAULE",   "C\xD4TE"};
    constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    std::mt19937 random(2027);
    const auto label = [&] {
        std::string text;
        while (text.size() < 48) {
            text += kWords[random() % kWordCount];
            text += ' ';
        }
        text.pop_back();
        return text;
    };
    std::vector<std::string> oldLines, newLines;
    oldLines.reserve(static_cast<std::size_t>(lines));
    newLines.reserve(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%c%02d.%03d;", 'A' + (i / 100'000) % 26, (i / 1000) % 100, i % 1000);
        oldLines.push_back(code + label());
        if (i % 250 == 3) continue;
        newLines.push_back(i % 100 == 7 ? code + label() : oldLines.back());
    }
    for (int k = 0; newLines.size() < oldLines.size(); ++k) {
        char code[16];
        std::snprintf(code, sizeof code, "Z%06d;", k);
        newLines.push_back(code + label());
    }
    for (std::size_t i = 0; i + 1 < newLines.size(); i += 1000) std::swap(newLines[i], newLines[i + 1]);
    for (const auto& [path, entries] : {std::pair{&oldPath, &oldLines}, std::pair{&newPath, &newLines}}) {
        std::ofstream file(*path, std::ios::binary | std::ios::trunc);
        std::string out;
        for (const std::string& line : *entries) {
            out += line;
            out += "\r\n";
        }
        FinishOnDisk(file, out, *path);
    }
}

void FinishOnDisk(std::ofstream& file, const std::string& rest, const std::string& path) {
    file.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    file.close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::fdatasync(fd), ::close(fd);
}

}  // namespace talvane::bench
