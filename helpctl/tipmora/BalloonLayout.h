// Row layout of the help balloon: the rows built from the key, description
// and picture lists, each row's label and picture geometry, and the
// balloon's height. All values in twips, relative to the balloon.
#pragma once

#include "tipmora/TipmoraExport.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace tipmora {

// Designed geometry of the balloon (twips).
namespace BalloonDesign {
inline constexpr int Width = 4350;
inline constexpr int Height = 690;       // a one-row balloon
inline constexpr int RowHeight = 195;    // designed height of the first key label
inline constexpr int LineSpacing = 50;
inline constexpr int RowGap = 80;        // added per row after the first
inline constexpr int KeyOnlyDrop = 40;   // a row without description starts lower
inline constexpr int TitleTop = 60;
inline constexpr int TitleHeight = 240;
inline constexpr int KeyLeft = 150;
inline constexpr int KeyWidth = 1095;
inline constexpr int DescLeft = 1320;
inline constexpr int DescWidth = 2925;
inline constexpr int RowTop = 360;
inline constexpr int HeadingExtra = 105; // a key heading spans both columns
inline constexpr int PictLeft = 360;
inline constexpr int PictTopOffset = -60; // picture top relative to its row
inline constexpr int PictSize = 255;
inline constexpr int DescOnlyLeft = 150;
inline constexpr int DescOnlyWidth = 4095;
inline constexpr int BottomMargin = 135; // below the last row of a one-row balloon
inline constexpr int PictureCount = 4;
} // namespace BalloonDesign

// One row's items as split from the lists.
struct HelpRow {
    QString key;
    QString desc;
    QString pict;
    bool operator==(const HelpRow &) const = default;
};

// Rows of the balloon: as many as the longer of the key and description
// lists ("~"); row i takes item i of each list, "" past a list's end.
// The picture list does not add rows.
TIPMORA_EXPORT QList<HelpRow> SplitHelpRows(const QString &keys, const QString &descs,
                                            const QString &picts);

// Picture number of a picture item: 1 to 4, or 0 for none (empty, "0",
// not a number, or a number without a picture). Decimals are cut off.
TIPMORA_EXPORT int PictureNumber(const QString &pict);

// Height in twips of a label showing text word-wrapped at widthTwips;
// keyFont tells the key font from the description font.
using LabelMeasure = std::function<int(const QString &text, int widthTwips, bool keyFont)>;

struct RowLayout {
    QString keyText;      // text of the key label ("" keeps an empty label)
    QString descText;     // text of the description label, with its prefix
    bool keyVisible = true;
    bool descVisible = false;
    bool keyHeading = false; // no description: key in window-text colour, both columns
    int picture = 0;         // 0 = no picture
    QRect key;
    QRect desc;
    QRect pict;
    int lines = 1;
};

struct BalloonLayout {
    QList<RowLayout> rows;
    int width = BalloonDesign::Width;
    int height = BalloonDesign::Height;
};

// Lays out the rows, then a free-text row when freeText is not empty.
// descOnly shows descriptions only (no keys, no pictures); hidden rows
// still take their height.
TIPMORA_EXPORT BalloonLayout LayoutBalloon(const QList<HelpRow> &rows, const QString &freeText,
                                           bool descOnly, const LabelMeasure &measure);

} // namespace tipmora
