/*
 * Turns a typed code into the form a base holds, or into a French sentence refusing it. The typed
 * text is tested first, then what BaseText leaves of it.
 */
#include "TypedCode.h"

#include "BaseLabel.h"
#include "Cp1252.h"

namespace talvane {

namespace {

std::string Named(std::string_view shown, std::string_view what) {
    return "Le code « " + std::string(shown) + " » " + std::string(what);
}

// Why `typed` cannot be a base's code as typed, or empty when it can (see FitsBaseCode).
std::string UnfitCode(std::string_view typed) {
    if (FitsBaseCode(typed)) return {};
    if (typed.find(';') != std::string_view::npos)
        return Named(typed, "contient un point-virgule, qui sépare le code du libellé.");
    if (typed.find_first_of("\r\n") != std::string_view::npos)
        return Named(typed, "contient une fin de ligne, qui couperait la ligne en deux.");
    // Reached by elimination: this counts on FitsBaseCode refusing for ';', line ends and Ctrl-Z
    // alone, so a new cause there needs its own test here.
    return Named(typed, "contient le caractère Ctrl-Z, qui marque la fin de la base.");
}

}  // namespace

TypedCode CodeFromTyped(std::string_view typed) {
    if (std::string unfit = UnfitCode(typed); !unfit.empty()) return {{}, std::move(unfit)};
    LabelChanges changes;
    std::string code = BaseText(typed, LabelForm::Capitals, changes);
    if (code.empty())
        return {{},
                changes.dropped == 0
                    ? std::string("Le code est vide.")
                    : Named(typed, "ne garde aucun caractère que la base puisse écrire (Windows-1252).")};
    // `code` is Windows-1252 by now, hence the way back to UTF-8 for the sentence.
    if (code.find(' ') != std::string::npos) return {{}, Named(cp1252::ToUtf8(code), "contient une espace.")};
    return {std::move(code), {}};
}

}  // namespace talvane
