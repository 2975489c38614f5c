/*
 * Builds bases of made-up entries from arithmetic on the line number and a generator with a fixed
 * seed, so the same line count gives the same bytes. Both writers assemble text in memory and hand
 * the last of it to FinishOnDisk, which closes the file and syncs it. Only WriteBase also writes
 * earlier, when its buffer has filled.
 */
#include "SyntheticBase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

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
    // Words are picked by plain modulo below: the standard fixes the sequence of mt19937, but not
    // what its distributions make of it.
    std::mt19937 random(1997);
    std::string out;
    out.reserve(64 << 20);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < lines; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%c%02d.%d;", 'A' + i % 26, (i / 26) % 100, i % 10);
        std::string line = code;
        if (i % 2 == 0) line += kCommonTerm, line += ' ';
        // 777 is odd and so is each later match, so no line holds both special terms.
        if (i % 200'000 == 777) line += kRareTerm, line += ' ';
        while (line.size() < 56) {
            line += kWords[random() % kWordCount];
            line += ' ';
        }
        line.pop_back();
        out += line;
        out += "\r\n";
        // Emptied past 60 MiB, below the 64 MiB reserved, so the buffer never has to grow.
        if (out.size() > (60 << 20)) file.write(out.data(), static_cast<std::streamsize>(out.size())), out.clear();
    }
    FinishOnDisk(file, out, path);
}

void WriteComparedBases(const std::string& oldPath, const std::string& newPath, int lines) {
    static const char* const kLabels[] = {"TUMEUR MALIGNE DU COL DU FEMUR", "INFECTION AIGUE DES VOIES URINAIRES",
                                          "DIABETE SUCRE INSULINODEPENDANT SANS COMPLICATION",
                                          "HERNIE INGUINALE GAUCHE AVEC OCCLUSION", "INSUFFISANCE CARDIAQUE CHRONIQUE"};
    constexpr std::size_t kLabelCount = sizeof(kLabels) / sizeof(kLabels[0]);
    const auto line = [](int number, const std::string& label) {
        char code[16];
        std::snprintf(code, sizeof code, "C%06d;", number);
        return code + label + "\r\n";
    };
    std::string older;
    std::string newer;
    for (int i = 0; i < lines; ++i) {
        const std::string label = std::string(kLabels[i % kLabelCount]) + " " + std::to_string(i % 7);
        older += line(2 * i, label);
        if (i % 97 != 0) newer += line(2 * i, i % 50 == 0 ? label + " SAI" : label);
        // Old codes are even and added ones odd, so they cannot collide: i = 89 keeps C000178 and
        // adds C000179.
        if (i % 89 == 0) newer += line(2 * i + 1, "CODE NOUVEAU " + label);
    }
    std::ofstream oldFile(oldPath, std::ios::binary | std::ios::trunc);
    FinishOnDisk(oldFile, older, oldPath);
    std::ofstream newFile(newPath, std::ios::binary | std::ios::trunc);
    FinishOnDisk(newFile, newer, newPath);
}

void FinishOnDisk(std::ofstream& file, const std::string& rest, const std::string& path) {
    file.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    file.close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Syncing through a second descriptor works because the unwritten pages belong to the file,
    // not to the stream that wrote them.
    if (fd >= 0) ::fdatasync(fd), ::close(fd);
}

}  // namespace talvane::bench
