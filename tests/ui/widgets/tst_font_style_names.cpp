// fontconfig's style names in French, as the print font dialog shows them.

#include <QTest>

#include "FontStyleNames.h"

using namespace talvane;

class TestFontStyleNames : public QObject {
    Q_OBJECT

private slots:
    void inFrench_data();
    void inFrench();
};

void TestFontStyleNames::inFrench_data() {
    QTest::addColumn<QString>("fontconfig");
    QTest::addColumn<QString>("french");
    const std::pair<const char*, const char*> rows[] = {
        // Liberation's four, and DejaVu's regular weight.
        {"Regular", "Normal"},
        {"Bold", "Gras"},
        {"Italic", "Italique"},
        {"Bold Italic", "Gras Italique"},
        {"Book", "Normal"},
        // The regular weight goes beside another word.
        {"Book Oblique", "Oblique"},
        {"Regular Italic", "Italique"},
        {"Condensed Bold Oblique", "Condensé Gras Oblique"},
        // Compound weights, in one word or two, in any case.
        {"ExtraLight", "Très léger"},
        {"Extra Light", "Très léger"},
        {"SemiBold", "Demi-gras"},
        {"Semibold Italic", "Demi-gras Italique"},
        {"Light", "Maigre"},
        {"Medium Italic", "Moyen Italique"},
        {"Black", "Extra-gras"},
        // A word outside the table stays; French names stay as they are.
        {"Wide Bold", "Wide Gras"},
        {"Gras Italique", "Gras Italique"},
        {"Normal", "Normal"},
        {"", ""},
    };
    for (const auto& [fontconfig, french] : rows)
        QTest::newRow(fontconfig[0] != '\0' ? fontconfig : "empty")
            << QString::fromUtf8(fontconfig) << QString::fromUtf8(french);
}

void TestFontStyleNames::inFrench() {
    QFETCH(QString, fontconfig);
    QFETCH(QString, french);
    QCOMPARE(FrenchFontStyleName(fontconfig), french);
}

QTEST_MAIN(TestFontStyleNames)
#include "tst_font_style_names.moc"
