#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DelimitedText.h"

namespace talvane {

// Whether the first record of a list names its columns, so that a list imports whole whether or
// not it starts with a header, and a first entry is never taken for one.
//
// A column title is a short field (at most four words, at most 40 bytes) whose first word, in
// capitals without accents, is one of the names lists give their columns: CODE, LIBELLE, LABEL,
// INTITULE, DESIGNATION, DESCRIPTION, TEXTE, TYPE, NOM, DATE, CHAPITRE, CATEGORIE, ACTE,
// DIAGNOSTIC, IDENTIFIANT, ID, NUMERO, NUM, REFERENCE, CIM, CCAM. The word is the field's
// leading run of letters, taken whole: "Code", "Code CIM", "Libellé long", "LIBELLE_COURT" and
// "CIM10" are titles; "Codéine" (a longer word) and "Code de la route des malades" (more than
// four words) are not.
//
// The first record is a header when it does not look like the records after it:
// - every one of its fields that is not empty is a column title (at least one is), and some
//   record after it is not made only of titles; a list of that one record alone is a header
//   too (the import then has no record left, and says so);
// - or it names a column of codes: in some column where the records after it nearly all hold a
//   code (at least nine in ten of those with a value there: a short token as CodeToken.h says,
//   holding a digit), its own field has a value but no digit
//   ("Ident" above "A1"), and in none of those columns is its own field a code.
// A first entry is none of these: its code is a code as those after it are, and a label such as
// "Codéine", « Code ... » or "COVID-19" beside it neither makes the record all titles nor names
// a column.
//
// `records` are in `encoding` (as the sample's bytes are), a quoted field possibly with its
// closing quote: neither changes a title's first word nor a code's shape.
bool LooksLikeHeader(const std::vector<std::vector<std::string_view>>& records, TextEncoding encoding);

// The first word of a column title in capitals without accents ("LIBELLE" for "Libellé long"),
// or empty when `field` (UTF-8) is no column title, as LooksLikeHeader judges one.
std::string ColumnTitleWord(std::string_view field);

}  // namespace talvane
