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
    if (!html.contains(QLatin1String("<meta"), Qt::CaseInsensitive))
        return html;
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    for (auto it = meta.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!refresh.match(m.capturedView()).hasMatch())
            continue;
        out += QStringView(html).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
    }
    out += QStringView(html).mid(from);
    return out;
}

} // namespace tv::orders::editor
