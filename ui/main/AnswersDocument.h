#pragma once

#include <QDate>
#include <QLocale>

#include <cstdint>
#include <string_view>

#include "PdfDocument.h"
#include "RecentQueries.h"
#include "Report.h"

namespace talvane {

// The answers as the PDF document gives them: the rows of the printed report (BuildReport), in
// its order, each once, its Windows-1252 code and label as text.
//
//   title    « Talvane — Diagnostics — FRACTURE ou FÉMUR » (the base as the recent searches name
//            it, the terms as they join them: QueryTerms); « Talvane — Diagnostics » with no term
//   heading  « Base : Diagnostics (CIM97.CSV) », « Recherche : FRACTURE ou FÉMUR » (left out with
//            no term), « 150 réponses » (AnswerCount)
//   footer   the date as the status bar writes it (ClockDate), then « — » and the terms, if any
PdfDocumentContent AnswersDocument(const RecentQuery& query, std::string_view sourceFile, const ReportRows& rows,
                                   const QLocale& userLocale, QDate date);

}  // namespace talvane
