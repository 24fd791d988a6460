// What the benchmarks check of a PDF they wrote, with the tools of the test
// run (qpdf, pdftotext; scripts/install-deps.sh installs them): that it is
// sound, how many pages it has, and what each page reads as.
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

// The text of every page as pdftotext reads it (one run over the whole file;
// it ends each page with a form feed), each run of blanks and line ends one
// blank.
inline QStringList pdfPagesText(const QString &file)
{
    QStringList pages = QString::fromUtf8(toolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}))
                            .split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

// True when `file` is a sound PDF each of whose pages holds `text` (with no
// text: a sound PDF); a tool that cannot run, or refuses the file, says why
// on stderr and counts as false.
inline bool pdfReads(const QString &file, const QString &text)
{
    try {
        const int pages = soundPdfPages(file);
        const QStringList texts = pdfPagesText(file);
        if (pages <= 0 || texts.size() != pages)
            return false;
        for (const QString &page : texts)
            if (!page.contains(text))
                return false;
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

} // namespace tv::bench
