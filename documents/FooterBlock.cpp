#include "documents/FooterBlock.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/OrderSettings.h"
#include "documents/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace tv::documents {

namespace {

const QString kFont = QStringLiteral("Fnt1a");
constexpr float kSize = 8;
constexpr float kLeft = 2;
// The block's lines end inside the frame's right edge.
constexpr float kRight = 20.2f;

float width(const QString &text)
{
    return textWidth(text, kFont, kSize);
}

// `text` with `value` appended after the number of blanks that brings the
// value's start nearest to `x` (cm from the line's start); at least one
// blank after earlier text. A value wider than its column (up to `end`)
// ends in "…".
void putAt(QString &text, float x, float end, const QString &value)
{
    if (value.isEmpty())
        return;
    const float blank = width(QStringLiteral(" "));
    const float gap = x - width(text);
    const int least = text.isEmpty() ? 0 : 1;
    const int blanks = std::max(least, int(std::lround(gap / blank)));
    text += QString(blanks, QLatin1Char(' '));
    const float room = end - width(text) - blank;
    text += width(value) <= room ? value : withEllipsis(value, room, kFont, kSize);
}

QString organisation(const char *key)
{
    return core::readIniValue(QStringLiteral("ORGANIZACE"), QString::fromLatin1(key), QString(), 255);
}

} // namespace

namespace {

// A value of a line at `x`, up to `end` (cm from the line's start).
struct Placed {
    float x, end;
    QString value;
};

QString composed(QList<Placed> values)
{
    std::stable_sort(values.begin(), values.end(), [](const Placed &a, const Placed &b) { return a.x < b.x; });
    QString text;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Placed &v = values.at(i);
        // Up to its column's end or the start of a next value right of it.
        const float next = i + 1 < values.size() ? values.at(i + 1).x : v.end;
        const float end = next > v.x ? std::min(v.end, next) : v.end;
        putAt(text, v.x, end, v.value);
    }
    return text;
}

} // namespace

QStringList FooterBlockLines(const QDateTime &now)
{
    const QString labels = QStringLiteral("IČO") + QString(57, QLatin1Char(' ')) + QStringLiteral("Bankovní spojení")
                           + QString(34, QLatin1Char(' ')) + QStringLiteral("Telefon") + QString(32, QLatin1Char(' '))
                           + QStringLiteral("Fax") + QString(37, QLatin1Char(' ')) + QStringLiteral("E-mail");
    // Where each label starts: the width of the labels line before it.
    const auto labelX = [&](const char *label) { return width(labels.left(labels.indexOf(QString::fromUtf8(label)))); };
    const float bank = labelX("Bankovní"), phone = labelX("Telefon"), fax = labelX("Fax"), mail = labelX("E-mail");
    const float end = kRight - kLeft;
    const float blank = width(QStringLiteral(" "));
    const core::Globals &g = core::globals();
    QList<Placed> first, second{{bank, phone, bankAccount(now)}};
    // A value wider than its column goes on at its blanks on the second
    // line; one word wider than that moves left into the free room of the
    // line, else whole to the second line.
    auto add = [&](float x, float columnEnd, const QString &value) {
        const float room = columnEnd - x - blank;
        if (value.isEmpty() || width(value) <= room) {
            first.append({x, columnEnd, value});
            return;
        }
        bool cut = false;
        const QStringList lines = wrapToWidth(value, room, kFont, kSize, -1, nullptr, &cut);
        if (!cut && lines.size() == 2) {
            first.append({x, columnEnd, lines.at(0)});
            second.append({x, columnEnd, lines.at(1)});
            return;
        }
        // Ending at its column's end, from the free room of the line left of
        // it; else on the second line, ending at the block's end.
        const float shifted = columnEnd - width(value) - 2 * blank;
        if (shifted >= width(composed(first)) + 2 * blank) {
            first.append({shifted, columnEnd, value});
            return;
        }
        const float alone = std::min(x, end - width(value) - 2 * blank);
        second.append({std::max(alone, 0.0f), end, value});
    };
    add(0, bank, g.InstICO.trimmed());
    add(bank, phone, g.InstNazevBanky.trimmed());
    add(phone, fax, organisation("TELEFON"));
    add(fax, mail, organisation("FAX"));
    add(mail, end, organisation("EMAIL"));
    // The web address after what the telephone's column took of the line.
    second.append({phone, end, organisation("WWW")});
    return {labels, composed(first), composed(second)};
}

qint32 DrawFooterBlock(pdf::clsPDFCreator &pdf, const QStringList &lines, bool measure, int page)
{
    const float ys[] = {1.5f, 1.2f, 0.9f};
    qint32 n = 0;
    for (int i = 0; i < 3 && i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        n += pdf.DrawBinaryText(kLeft, ys[i], lines.at(i), kFont, kSize, 0, 0, measure);
        if (!measure)
            PlacedTextRecorder::note({page, kLeft, ys[i], lines.at(i), kFont, kSize,
                                      linesBox(kLeft, ys[i], kRight, ys[i], kSize)});
    }
    return n;
}

} // namespace tv::documents
