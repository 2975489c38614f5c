#pragma once

#include <QString>

#include "RecentQueries.h"

namespace talvane {

// The name of a search's base as the recent searches show it: « Diagnostics », « Actes », « Les
// Réponses déja affichées ».
QString QueryBaseName(QueryBase base);

// What a search looked for, as ReadableQuery writes it: « FRACTURE + COL ou LUXATION ». Past
// kMaxTermsLength characters the text is cut and ends with « … », so that one long field cannot
// widen a menu past the screen.
QString QueryTerms(const RecentQuery& query);
inline constexpr qsizetype kMaxTermsLength = 60;

// A count of answers in French: « aucune réponse », « 1 réponse », « 12 345 réponses » (the
// thousands apart, as French writes them).
QString AnswerCount(std::int32_t count);

// The hint of each entry of the recent searches, in the status bar and as its tooltip.
inline constexpr const char* kRecentQueryHint = "Remplit les champs et la base de cette recherche ; Entrée la relance";

// One line of the recent searches: « FRACTURE + COL — Diagnostics — 487 réponses ».
QString RecentQueryLabel(const RecentQuery& query);

}  // namespace talvane
