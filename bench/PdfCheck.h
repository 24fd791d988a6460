// What the benchmarks check of a PDF they wrote, with the tools of the test
// run (qpdf, pdftotext; scripts/install-deps.sh installs them): that it is
// sound, how many pages it has, and what a page reads as.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace tv::bench {

// The output of a tool; throws when it cannot run or refuses its input.
inline QByteArray toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error(tool.toStdString() + " did not run (scripts/install-deps.sh installs it)");
    if (p.exitCode() != 0)
        throw std::runtime_error((tool + QStringLiteral(" refused the file: ")).toStdString()
                                 + p.readAllStandardOutput().left(300).toStdString());
    return p.readAllStandardOutput();
}

// The page count of a PDF that qpdf --check finds sound; throws otherwise.
inline int soundPdfPages(const QString &file)
{
    toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    return toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), file}).trimmed().toInt();
}

// A page's text as pdftotext reads it, each run of blanks and line ends one
// blank.
inline QString pdfPageText(const QString &file, int page)
{
    const QString n = QString::number(page);
    return QString::fromUtf8(toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                                       file, QStringLiteral("-")}))
        .simplified();
}

// True when `file` is a sound PDF whose first and last pages hold `text`
// (with no text: a sound PDF); a tool that cannot run, or refuses the file,
// says why on stderr and counts as false.
inline bool pdfReads(const QString &file, const QString &text)
{
    try {
        const int pages = soundPdfPages(file);
        return pages > 0 && pdfPageText(file, 1).contains(text) && pdfPageText(file, pages).contains(text);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

} // namespace tv::bench
