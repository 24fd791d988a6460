#include "orders/editor/EditorDocument.h"

#include <QRegularExpression>

namespace tv::orders::editor {

QString withoutRefreshMeta(const QString &html)
{
    // A whole meta tag: quoted attribute values may hold ">".
    static const QRegularExpression meta(QStringLiteral("<meta\\b(?:[^>\"']|\"[^\"]*\"|'[^']*')*>?"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refresh(QStringLiteral("\\bhttp-equiv\\s*=\\s*[\"']?\\s*refresh\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A removed tag can join the text around it into a new one
    // ("<me<meta ...>ta http-equiv=refresh>"): again until none is left.
    QString text = html;
    for (;;) {
        if (!text.contains(QLatin1String("<meta"), Qt::CaseInsensitive))
            return text;
        QString out;
        out.reserve(text.size());
        qsizetype from = 0;
        for (auto it = meta.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!refresh.match(m.capturedView()).hasMatch())
                continue;
            out += QStringView(text).mid(from, m.capturedStart() - from);
            from = m.capturedEnd();
        }
        if (from == 0)
            return text;
        out += QStringView(text).mid(from);
        text = std::move(out);
    }
}

} // namespace tv::orders::editor
