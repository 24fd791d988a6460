// HtmlToPlainText's rules read literally, as references for the tests and
// the fuzz target: slow and plain.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::documents::test {

// The earlier reading, for bodies of inline markup only (no block, line
// break, cell or head, no "~", one "<" a tag): take the first tag, replace
// that exact text everywhere, start again. One pass over the text per tag.
inline QString literalReading(const QString &html)
{
    QString text = html;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            return text;
        text.remove(text.mid(open, close - open + 1));
    }
}

// The name of a tag ("<" to ">"), its ASCII letters in lower case.
inline QString tagName(const QString &tag)
{
    qsizetype i = tag.startsWith(QStringLiteral("</")) ? 2 : 1;
    QString name;
    for (; i < tag.size() - 1; ++i) {
        const QChar c = tag.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'/')
            break;
        name += c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c;
    }
    return name;
}

inline bool isCellTag(const QString &tag) { return tagName(tag) == u"td" || tagName(tag) == u"th"; }

// The rules for a body without table cells, read as blocks of lines: the
// block tags (rows and tables among them) cut the text into blocks; "<br>"
// and a "~" cut a block into lines. Each line loses its blanks at both ends
// ("&nbsp;" is no such blank); a block of blanks alone is no block; the
// blocks join with "~", but for one whose line before ends with a line break.
inline QString blockReading(const QString &html)
{
    static const QStringList blocks = {
        "address", "article", "aside",  "blockquote", "body",   "caption", "center", "dd",   "details", "dialog",
        "dir",     "div",     "dl",     "dt",         "fieldset", "figcaption", "figure", "footer", "form", "h1",
        "h2",      "h3",      "h4",     "h5",         "h6",     "header",  "hgroup", "hr",   "html",    "legend",
        "li",      "listing", "main",   "menu",       "nav",    "o:p",     "ol",     "p",    "plaintext", "pre",
        "section", "summary", "ul",     "xmp",        "table",  "tbody",   "tfoot",  "thead", "tr"};
    struct Item {
        enum Kind { Text, Blank, Break } kind;
        QChar c;
    };
    QList<QList<Item>> parts(1);
    auto addText = [&](const QString &run) {
        for (qsizetype k = 0; k < run.size(); ++k) {
            const QChar c = run.at(k);
            if (run.mid(k, 6) == u"&nbsp;") {
                parts.last().append({Item::Text, u' '});
                k += 5;
            } else if (c == u'~') {
                parts.last().append({Item::Break, c});
            } else if (c == u' ' || c == u'\t' || c == u'\n') {
                parts.last().append({Item::Blank, c == u'\n' ? QChar(u' ') : c});
            } else {
                parts.last().append({Item::Text, c});
            }
        }
    };
    QString text = html;
    text.remove(QLatin1Char('\r'));
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), i);
        const qsizetype gt = lt < 0 ? -1 : text.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) {
            addText(text.mid(i));
            break;
        }
        addText(text.mid(i, lt - i));
        const QString tag = text.mid(lt, gt + 1 - lt);
        i = gt + 1;
        if (tag.compare(QStringLiteral("<HEAD>"), Qt::CaseInsensitive) == 0) {
            const qsizetype end = text.indexOf(QStringLiteral("</HEAD>"), i, Qt::CaseInsensitive);
            if (end >= 0) {
                parts = {{}};
                i = end + 7;
            }
        } else if (tagName(tag) == u"br") {
            parts.last().append({Item::Break, u'~'});
        } else if (blocks.contains(tagName(tag))) {
            parts.append(QList<Item>());
        }
    }
    QString out;
    for (const QList<Item> &part : std::as_const(parts)) {
        QList<QList<Item>> lines(1);
        bool something = false;
        for (const Item &item : part) {
            something = something || item.kind != Item::Blank;
            if (item.kind == Item::Break)
                lines.append(QList<Item>());
            else
                lines.last().append(item);
        }
        if (!something)
            continue;
        if (!out.isEmpty() && !out.endsWith(u'~'))
            out += u'~';
        for (qsizetype l = 0; l < lines.size(); ++l) {
            QList<Item> &line = lines[l];
            while (!line.isEmpty() && line.first().kind == Item::Blank)
                line.removeFirst();
            while (!line.isEmpty() && line.last().kind == Item::Blank)
                line.removeLast();
            if (l > 0)
                out += u'~';
            for (const Item &item : line)
                out += item.c;
        }
    }
    return out;
}

} // namespace tv::documents::test
