/*
 * Writes a header line, then entries whose codes follow from the line number and whose label words
 * come from a seeded generator. Text collects in memory and is written in large blocks.
 * FinishOnDisk takes the rest and closes the file.
 */
#include "SyntheticList.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "SyntheticBase.h"

namespace talvane::bench {

void WriteList(const std::string& path, int lines) {
    static const char* const kWords[] = {
        "tumeur",  "maligne",   "bénigne",  "du",           "de",        "la",          "des",
        "col",     "fémur",     "tibia",    "péroné",       "infection", "aiguë",       "chronique",
        "autres",  "précisées", "lésion",   "traumatique",  "gauche",    "droit",       "diabète",
        "avec",    "sans",      "hernie",   "inguinale",    "œdème",     "cœur",        "épaule",
        "genou",   "hanche",    "fracture", "insuffisance", "cardiaque", "rénale",      "hépatique",
        "sténose", "maîtrisée", "naïf",     "côte",         "bronchite", "pneumopathie"};
    constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    std::mt19937 random(2026);
    std::string out = "CODE|LIBELLE|NIVEAU\n";
    out.reserve(64 << 20);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < lines; ++i) {
        char code[24];
        // i = 123456 gives B23.456, and the codes rise without repeating for 2,600,000 lines. The
        // prefix takes 8 bytes, so the label starts at line[8].
        std::snprintf(code, sizeof code, "%c%02d.%03d|", 'A' + (i / 100'000) % 26, (i / 1000) % 100, i % 1000);
        std::string line = code;
        // The size is in bytes: an accented letter counts as two in UTF-8.
        while (line.size() < 54) {
            line += kWords[random() % kWordCount];
            line += ' ';
        }
        // The loop leaves a space after the last word; it must go before the separator is added,
        // or the label would end with it.
        line.pop_back();
        // The label starts with a capital, as published labels do.
        if (line[8] >= 'a' && line[8] <= 'z') line[8] = static_cast<char>(line[8] - 0x20);
        line += '|';
        line += static_cast<char>('0' + i % 5);
        out += line;
        out += '\n';
        if (out.size() > (60 << 20)) file.write(out.data(), static_cast<std::streamsize>(out.size())), out.clear();
    }
    FinishOnDisk(file, out, path);
}

}  // namespace talvane::bench
