// Shared by the print test programs: report rows held in memory, and the poppler tools that read
// a PDF back.
#pragma once

#include <QDebug>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Report.h"

// The tests are written in the program's own terms.
using namespace talvane;

struct Rows final : talvane::ReportRows {
    std::vector<std::pair<std::string, std::string>> cells;
    std::string_view Code(std::int32_t row) const override { return cells.at(static_cast<std::size_t>(row)).first; }
    std::string_view Label(std::int32_t row) const override { return cells.at(static_cast<std::size_t>(row)).second; }
};

// Runs a poppler tool and returns what it wrote; what a test compares it with then fails when
// the tool did not run cleanly.
inline QString Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << "failed:" << process.errorString()
                             << process.readAllStandardError();
        return QStringLiteral("<%1 failed>").arg(program);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
