// The check of a benchmark's order PDF whose body is far longer than a page:
// a sound PDF of several sheets, each numbered "Strana n z m", the first
// reading the body's `text`.
#pragma once

#include "bench/PdfCheck.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace tv::bench {

inline bool runOnPdfReads(const QString &file, const QString &text)
{
    try {
        const int pages = soundPdfPages(file);
        const QStringList texts = pdfPagesText(file);
        if (pages <= 1 || texts.size() != pages)
            return false;
        for (int i = 0; i < pages; ++i) {
            if (!texts[i].contains(QStringLiteral("Strana %1 z %2").arg(i + 1).arg(pages)))
                return false;
        }
        return texts.first().contains(text);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

} // namespace tv::bench
