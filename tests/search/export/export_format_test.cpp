/*
 * Checks how a typed file name and a chosen format settle the export: FormatOfName tells which
 * format the extension names, if any, and ExportFileName gives the final name. A known extension
 * wins over the choice and leaves the name as typed; otherwise the chosen extension is added.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ExportFormat.h"

namespace talvane {
namespace {

struct NameCase {
    const char* typed;
    // Differs from the typed extension in the cases that have a known one, so that a wrong
    // priority shows.
    ExportFormat chosen;
    std::optional<ExportFormat> named;  // what the typed extension names
    const char* written;                // the name the answers go to
};

class ExportNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportNameTest, ExtensionTypedWinsOtherwiseTheChosenOneIsAdded) {
    const NameCase& c = GetParam();
    // The cases have no names of their own, so a failure prints the typed name to tell them apart.
    EXPECT_EQ(FormatOfName(c.typed), c.named) << c.typed;
    EXPECT_EQ(ExportFileName(c.typed, c.chosen), c.written) << c.typed;
}

// Only a final .csv or .xlsx counts, in either case. Other endings stay part of the name:
// "fractures.2024" becomes "fractures.2024.csv".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportNameTest,
    ::testing::Values(NameCase{"reponses.csv", ExportFormat::Xlsx, ExportFormat::Csv, "reponses.csv"},
                      NameCase{"reponses.xlsx", ExportFormat::Csv, ExportFormat::Xlsx, "reponses.xlsx"},
                      NameCase{"/home/a/Réponses.XLSX", ExportFormat::Csv, ExportFormat::Xlsx, "/home/a/Réponses.XLSX"},
                      NameCase{"Liste.Csv", ExportFormat::Xlsx, ExportFormat::Csv, "Liste.Csv"},
                      NameCase{"reponses", ExportFormat::Csv, std::nullopt, "reponses.csv"},
                      NameCase{"reponses", ExportFormat::Xlsx, std::nullopt, "reponses.xlsx"},
                      NameCase{"fractures.2024", ExportFormat::Csv, std::nullopt, "fractures.2024.csv"},
                      NameCase{"liste.txt", ExportFormat::Xlsx, std::nullopt, "liste.txt.xlsx"},
                      NameCase{"liste.xls", ExportFormat::Xlsx, std::nullopt, "liste.xls.xlsx"},
                      NameCase{"liste.csvx", ExportFormat::Csv, std::nullopt, "liste.csvx.csv"},
                      // An extension alone is no name: the chosen one comes after it.
                      NameCase{".csv", ExportFormat::Csv, std::nullopt, ".csv.csv"},
                      NameCase{"dossier.csv/liste", ExportFormat::Csv, std::nullopt, "dossier.csv/liste.csv"}));

}  // namespace
}  // namespace talvane
