// Row layout of the help balloon.
#include "tipmora/BalloonLayout.h"

#include "tipmora/vlonHelpGlb.h"

#include <algorithm>
#include <cmath>

namespace tipmora {

namespace D = BalloonDesign;

// Only keys and descriptions decide the number of rows, and the longer list wins: three keys and
// five descriptions give five rows. The picture list never adds a row.
QList<HelpRow> SplitHelpRows(const QString &keys, const QString &descs, const QString &picts)
{
    const QString sep = QStringLiteral("~");
    const int count = std::max(CountHelpItems(keys, sep), CountHelpItems(descs, sep));
    QList<HelpRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append({GetHelpItem(keys, i, '~'), GetHelpItem(descs, i, '~'), GetHelpItem(picts, i, '~')});
    return rows;
}

// Returns 0, meaning no picture, for text that is not a number and for anything outside 1 to
// PictureCount. Fractions round down: "2.9" gives 2 and "0.5" gives 0.
int PictureNumber(const QString &pict)
{
    bool ok = false;
    QString text = pict.trimmed();
    double value = text.toDouble(&ok);
    // A decimal comma gets a second try: "2,5" fails as it stands, then reads as 2.5 and gives 2.
    if (!ok) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        value = text.toDouble(&ok);
    }
    if (!ok || !std::isfinite(value))
        return 0;
    const double number = std::floor(value);
    // The range is tested on the double, so a huge number cannot overflow the cast to int.
    return number >= 1 && number <= D::PictureCount ? int(number) : 0;
}

// Works in twips. Two results run side by side: top places each row by measured heights, while
// layout.height grows by whole text lines; the larger one wins at the end.
BalloonLayout LayoutBalloon(const QList<HelpRow> &rows, const QString &freeText, bool descOnly,
                            const LabelMeasure &measure)
{
    QList<HelpRow> all = rows;
    if (!freeText.isEmpty())
        all.append({freeText, QString(), QString()});

    BalloonLayout layout;
    int top = D::RowTop;
    int advance = 0; // height of the previous row
    for (qsizetype idx = 0; idx < all.size(); ++idx) {
        const HelpRow &item = all.at(idx);
        const bool hasDesc = !item.desc.isEmpty();
        RowLayout row;

        // Rows follow one another by the taller label of the row above;
        // a row without description starts a little lower.
        if (idx > 0)
            top += advance + (hasDesc ? 0 : D::KeyOnlyDrop);

        row.keyText = item.key;
        row.keyHeading = !hasDesc;
        // A heading may also use the description's column, so it wraps later than a key.
        const int keyWidth = hasDesc ? D::KeyWidth : D::KeyWidth + D::DescWidth + D::HeadingExtra;
        const int keyHeight = std::max(0, measure(row.keyText, keyWidth, true));
        row.key = QRect(D::KeyLeft, top, keyWidth, keyHeight);

        const int descLeft = descOnly ? D::DescOnlyLeft : D::DescLeft;
        const int descWidth = descOnly ? D::DescOnlyWidth : D::DescWidth;
        int descHeight = 0;
        if (hasDesc) {
            // The prefix is added before measuring because it takes part in the wrapping.
            row.descText = (descOnly ? QStringLiteral(" ") : QStringLiteral("- ")) + item.desc;
            row.descVisible = true;
            descHeight = std::max(0, measure(row.descText, descWidth, false));
        }
        row.desc = QRect(descLeft, top, descWidth, descHeight);

        row.picture = descOnly ? 0 : PictureNumber(item.pict);
        row.pict = QRect(D::PictLeft, top + D::PictTopOffset, D::PictSize, D::PictSize);
        row.keyVisible = !descOnly;

        const int tallest = std::max(keyHeight, descHeight);
        row.lines = CountTextLines(tallest, D::LineSpacing, D::RowHeight);
        // The starting height already has room for one line, so a first row of one line leaves it
        // unchanged and only further lines add to it.
        if (idx == 0)
            layout.height -= D::RowHeight;
        layout.height += row.lines * D::RowHeight + (row.lines - 1) * D::LineSpacing;
        if (idx > 0)
            layout.height += D::RowGap;

        advance = tallest;
        layout.rows.append(row);
    }
    // Fonts taller than the designed ones must not push the last row out.
    if (!all.isEmpty())
        layout.height = std::max(layout.height, top + advance + D::BottomMargin);
    return layout;
}

} // namespace tipmora
