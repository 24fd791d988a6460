// The "~"-separated parameter strings of protocol forms: the form geometry
// (documents.form_param, ten items) and a field's parameters
// (formulars.param_field, ten items). Readers never fail: a missing item, a
// non-number or an empty text reads as 0, "" or false; "," and "." both work
// as the decimal separator.
#pragma once

#include "documents/ProtocolPage.h"
#include "protocols/ProtocolModel.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tv::protocols {

// The number of a stored item (blanks ignored, "," read as ".", 0 when
// there is none), and the same held within limits.
using documents::itemNumber;
using documents::itemNumberIn;
using documents::kMaxFontPoints;
using documents::kMaxFormTwips;
// A number as the lists write it: "." before a fraction, no blank ("8.25").
QString numberText(double value);
// A number in the text form of the current locale: its decimal separator,
// no group separator, "-" for negatives ("8,25" under a Czech locale).
QString localeNumberText(double value);

// A number as the form-parameter string writes it: a leading blank when not
// negative, "-" otherwise, "." before a fraction (" 10935", "-15", " 7.5").
QString signedNumberText(double value);

// The window geometry read from form_param: items 0-3, each held within 0
// and kMaxFormTwips.
struct FormGeometry {
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
};
FormGeometry readFormGeometry(const QStringList &formParam);

// Ten items joined by "~", each as signedNumberText.
QString formParamText(const QList<double> &items);

// Reads a field's parameter string into the field (Height, Width, Top, Left,
// Font, Bold, EditList, Caption, Access); Access only with ten items and
// item 9 equal to 1. Sizes are held within 0 and kMaxFormTwips, positions
// within -kMaxFormTwips and kMaxFormTwips, the font within 0 and
// kMaxFontPoints.
void readFieldParam(const QString &paramField, clsField &field);

// The values of the studio panel that make a field's parameter string.
struct PanelValues {
    QString height = QStringLiteral("195");
    QString width = QStringLiteral("2000");
    QString top = QStringLiteral("10");
    QString left = QStringLiteral("10");
    QString font = QStringLiteral("10");
    bool bold = false;
    QString order;        // as typed; "" stores razeni 999
    int listPosition = 0; // the value-list box's entry (0 none)
    QString caption;
    bool access = false;
};
// height~width~top~left~font~bold~order~list~caption~access.
QString fieldParamText(const PanelValues &v);
// razeni for the order box: 999 when empty, else its number.
int razeniOf(const QString &orderText);
// "" when the panel's values can be stored, else the Czech message naming
// the box: size, position and font must be numbers within their limits
// (sizes 0 to kMaxFormTwips, positions -kMaxFormTwips to kMaxFormTwips, the
// font 0 to kMaxFontPoints), the order a whole number or empty.
QString checkPanelValues(const PanelValues &v);

// A field's parameter string as a form file or the database holds it, checked
// with the panel's rules: nine or ten items; height, width, top, left and
// font as checkPanelValues wants them; bold and the laboratory flag "0", "1"
// or empty; the order empty or whole; the value list a whole number from 0
// to 32767. "" when it is sound, else the Czech reason ("nemá devět položek
// oddělených znakem \"~\"", ...).
QString checkFieldParam(const QString &paramField);
// A form parameter string (documents.form_param): ten items, each a number
// within -kMaxFormTwips and kMaxFormTwips. "" or the Czech reason.
QString checkFormParam(const QString &formParam);

} // namespace tv::protocols
