// The check of a benchmark's order PDF whose body is longer than its page:
// one page, written whole, the body cut in its smallest type with "…".
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tv::bench {

inline bool isCutOnePagePdf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = f.readAll();
    // "…" is byte 0x85 in the page's code page 1250.
    return pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF") && pdf.contains("/Count 1")
           && pdf.contains("\x85) Tj");
}

} // namespace tv::bench
