#include "documents/FooterBlock.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/OrderSettings.h"
#include "documents/PageLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tv::documents {

namespace {

const QString kFont = QStringLiteral("Fnt1a");
constexpr float kLabelSize = 8;
constexpr float kLeft = 2;
// The block's lines end inside the frame's right edge.
constexpr float kRight = 20.2f;
// The lines' end, measured from their start.
constexpr float kEnd = kRight - kLeft;
// The values lines' types, the last the smallest.
constexpr float kSizes[] = {8, 7, 6};

float width(QStringView text, float size)
{
    return textWidth(text, kFont, size);
}

QString organisation(const char *key)
{
    return core::readIniValue(QStringLiteral("ORGANIZACE"), QString::fromLatin1(key), QString(), 255);
}

// A value and its place: its line (0 the values line, 1 the second), where
// it starts (cm from the lines' start) and where its column ends (two
// blanks before the next label, a blank before the lines' end).
struct Value {
    QString text;
    int line = 0;
    float x = 0, columnEnd = kEnd;
};

// The two values lines at one type: the values placed on them, each two
// blanks at least from another and ending a blank before the lines' end.
class ValueLines {
public:
    explicit ValueLines(float size) : size_(size), blank_(width(u" ", size)) {}

    float blank() const { return blank_; }
    float widthOf(QStringView text) const { return width(text, size_); }

    bool free(int line, float x, float w) const
    {
        if (x < -0.0005f || x + w > kEnd - blank_ + 0.0005f)
            return false;
        return std::none_of(taken_[line].begin(), taken_[line].end(), [&](const Taken &t) {
            return x < t.end + 2 * blank_ - 0.0005f && t.x < x + w + 2 * blank_ - 0.0005f;
        });
    }

    // The start nearest `x`, at `from` or right of it, where a value `w`
    // wide is free on `line`; nullopt when there is none.
    std::optional<float> nearestFree(int line, float x, float w, float from = 0) const
    {
        // Where the nearest free start lies: at x itself or at an edge of
        // the room between two values.
        QList<float> starts{x, from, kEnd - blank_ - w};
        for (const Taken &t : taken_[line])
            starts << t.end + 2 * blank_ << t.x - 2 * blank_ - w;
        std::optional<float> best;
        for (const float s : starts)
            if (s >= from - 0.0005f && free(line, s, w) && (!best || std::abs(s - x) < std::abs(*best - x)))
                best = s;
        return best;
    }

    // The widest room of a line: its start and width.
    std::pair<float, float> widestRoom(int line) const
    {
        QList<Taken> sorted = taken_[line];
        std::sort(sorted.begin(), sorted.end(), [](const Taken &a, const Taken &b) { return a.x < b.x; });
        std::pair<float, float> widest{0, -1};
        float from = 0;
        auto room = [&](float to) {
            if (to - from > widest.second)
                widest = {from, to - from};
        };
        for (const Taken &t : sorted) {
            room(t.x - 2 * blank_);
            from = std::max(from, t.end + 2 * blank_);
        }
        room(kEnd - blank_);
        return widest;
    }

    void put(int line, float x, const QString &text) { taken_[line].append({x, x + widthOf(text), text}); }

    // The line as one text: each value after the blanks that bring its
    // start nearest its place, one at least after an earlier value.
    QString composed(int line) const
    {
        QList<Taken> sorted = taken_[line];
        std::stable_sort(sorted.begin(), sorted.end(), [](const Taken &a, const Taken &b) { return a.x < b.x; });
        QString text;
        for (const Taken &t : sorted) {
            const int least = text.isEmpty() ? 0 : 1;
            text += QString(std::max(least, int(std::lround((t.x - widthOf(text)) / blank_))), QLatin1Char(' '));
            text += t.text;
        }
        return text;
    }

private:
    struct Taken {
        float x, end;
        QString text;
    };
    float size_, blank_;
    QList<Taken> taken_[2];
};

// Places the values at `size` by the rule order of FooterBlockLines; with
// `cut`, a value no rule holds whole goes, ending in "…", into the widest
// room left; without, nullopt then.
std::optional<ValueLines> placed(const QList<Value> &first, const Value &account, const Value &web, float size,
                                 bool cut)
{
    ValueLines lines(size);
    QList<Value> moved;
    auto home = [&](const Value &v) {
        const float w = lines.widthOf(v.text);
        if (v.x + w > v.columnEnd + 0.0005f || !lines.free(v.line, v.x, w))
            return false;
        lines.put(v.line, v.x, v.text);
        return true;
    };
    if (!account.text.isEmpty() && !home(account))
        moved.append(account);
    for (const Value &v : first) {
        if (v.text.isEmpty() || home(v))
            continue;
        // Wrapped at its blanks into its column, the rest on the second line.
        bool cutWord = false;
        const QStringList parts = wrapToWidth(v.text, v.columnEnd - v.x, kFont, size, -1, nullptr, &cutWord);
        if (!cutWord && parts.size() == 2 && lines.free(0, v.x, lines.widthOf(parts.at(0)))
            && lines.free(1, v.x, lines.widthOf(parts.at(1)))) {
            lines.put(0, v.x, parts.at(0));
            lines.put(1, v.x, parts.at(1));
            continue;
        }
        // Moved left, ending at its column's end.
        const float w = lines.widthOf(v.text);
        if (lines.free(0, v.columnEnd - w, w)) {
            lines.put(0, v.columnEnd - w, v.text);
            continue;
        }
        moved.append(v);
    }
    // The web address first right of the telephone's column start, then
    // the values moved, each as near its place as the second line lets it.
    QList<std::pair<Value, float>> second;
    if (!web.text.isEmpty())
        second.append({web, web.x});
    for (const Value &v : moved)
        second.append({v, 0});
    for (const auto &[v, from] : second) {
        const float w = lines.widthOf(v.text);
        std::optional<float> at = lines.nearestFree(1, v.x, w, from);
        if (!at)
            at = lines.nearestFree(1, v.x, w);
        if (at) {
            lines.put(1, *at, v.text);
            continue;
        }
        if (!cut)
            return std::nullopt;
        const std::pair<float, float> rooms[] = {lines.widestRoom(0), lines.widestRoom(1)};
        const int line = rooms[0].second >= rooms[1].second ? 0 : 1;
        const auto [start, room] = rooms[line];
        if (room >= lines.widthOf(u"x…"))
            lines.put(line, start, withEllipsis(v.text, room, kFont, size));
    }
    return lines;
}

} // namespace

FooterBlockText FooterBlockLines(const QDateTime &now)
{
    const QString labels = QStringLiteral("IČO") + QString(57, QLatin1Char(' ')) + QStringLiteral("Bankovní spojení")
                           + QString(34, QLatin1Char(' ')) + QStringLiteral("Telefon") + QString(32, QLatin1Char(' '))
                           + QStringLiteral("Fax") + QString(37, QLatin1Char(' ')) + QStringLiteral("E-mail");
    // Where each label starts: the width of the labels line before it.
    const auto labelX = [&](const char *label) {
        return width(labels.left(labels.indexOf(QString::fromUtf8(label))), kLabelSize);
    };
    const float bank = labelX("Bankovní"), phone = labelX("Telefon"), fax = labelX("Fax"), mail = labelX("E-mail");
    const core::Globals &g = core::globals();
    const Value web{organisation("WWW"), 1, phone, kEnd};
    for (const float size : kSizes) {
        // A column ends where the value after it keeps its two blanks.
        const float gap = 2 * width(u" ", size);
        const QList<Value> first{{g.InstICO.trimmed(), 0, 0, bank - gap},
                                 {g.InstNazevBanky.trimmed(), 0, bank, phone - gap},
                                 {organisation("TELEFON"), 0, phone, fax - gap},
                                 {organisation("FAX"), 0, fax, mail - gap},
                                 {organisation("EMAIL"), 0, mail, kEnd - gap / 2}};
        const Value account{bankAccount(now), 1, bank, phone - gap};
        const std::optional<ValueLines> lines = placed(first, account, web, size, size == kSizes[std::size(kSizes) - 1]);
        if (lines)
            return {{labels, lines->composed(0), lines->composed(1)}, size};
    }
    return {{labels}, kLabelSize}; // not reached: the smallest type places what it can
}

qint32 DrawFooterBlock(pdf::clsPDFCreator &pdf, const FooterBlockText &block, bool measure, int page)
{
    const float ys[] = {1.5f, 1.2f, 0.9f};
    qint32 n = 0;
    for (int i = 0; i < 3 && i < block.lines.size(); ++i) {
        const QString &line = block.lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const float size = i == 0 ? kLabelSize : block.valueSize;
        n += pdf.DrawBinaryText(kLeft, ys[i], printedForm(line), kFont, size, 0, 0, measure);
        if (!measure)
            PlacedTextRecorder::note({page, kLeft, ys[i], line, kFont, size, linesBox(kLeft, ys[i], kRight, ys[i], size)});
    }
    return n;
}

} // namespace tv::documents
