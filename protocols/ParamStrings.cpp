/*
 * Converts between numbers, panel texts and "~" strings, and checks such strings before they are
 * used. The readers turn a bad item into 0, a limit or false, so an error can be found only by the
 * checks, which look at the text itself. panelProblem holds the rules that checkPanelValues and
 * checkFieldParam share. The item positions are fixed in fieldParamText, readFieldParam and
 * checkFieldParam alike and must be changed together.
 */
#include "protocols/ParamStrings.h"

#include "core/VbNumber.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tv::protocols {

namespace {

// The shortest digits that read back as the same double, never in exponent
// form ("5e-18" is no number to the checks): "2500.4444444444443",
// "0.000000000000000005", "100000000000000000000".
QString plainDigits(double value)
{
    // Infinity and NaN have no digits to rearrange, so they leave before the text is taken apart.
    if (!std::isfinite(value))
        return QString::number(value);
    QString e = QString::number(value, 'e', QLocale::FloatingPointShortest); // "-1.25e-07"
    const bool negative = e.startsWith(QLatin1Char('-'));
    if (negative)
        e.remove(0, 1);
    const qsizetype mark = e.indexOf(QLatin1Char('e'));
    // The mantissa has one digit before its point, hence the 1 added to the exponent. "1.25e-07"
    // gives -6 and the digits "125".
    const int point = e.mid(mark + 1).toInt() + 1; // digits before the decimal point
    QString digits = e.left(mark);
    digits.remove(QLatin1Char('.'));
    QString out;
    // Three cases by where the point falls: -6 with "125" puts six zeros after "0." for
    // "0.000000125"; 4 with "25" appends two zeros for "2500"; 1 with "825" splits into "8.25".
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace

QString numberText(double value)
{
    return plainDigits(value);
}

QString localeNumberText(double value)
{
    return numberText(value).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString signedNumberText(double value)
{
    // The sign comes from the comparison alone, so a negative zero is written as " 0" and not
    // "-0".
    const QString digits = plainDigits(std::fabs(value));
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

FormGeometry readFormGeometry(const QStringList &p)
{
    FormGeometry g;
    g.top = itemNumberIn(p.value(0), 0, kMaxFormTwips);
    g.left = itemNumberIn(p.value(1), 0, kMaxFormTwips);
    g.width = itemNumberIn(p.value(2), 0, kMaxFormTwips);
    g.height = itemNumberIn(p.value(3), 0, kMaxFormTwips);
    return g;
}

QString formParamText(const QList<double> &items)
{
    QStringList parts;
    for (double v : items)
        parts << signedNumberText(v);
    return parts.join(QLatin1Char('~'));
}

void readFieldParam(const QString &paramField, clsField &f)
{
    // A short string is no error: value() gives an empty text for a missing item, which then reads
    // as 0 or false. Item 6, the order, is passed over because loadFields takes TabIndex from the
    // razeni column.
    const QStringList p = paramField.split(QLatin1Char('~'));
    f.Height = itemNumberIn(p.value(0), 0, kMaxFormTwips);
    f.Width = itemNumberIn(p.value(1), 0, kMaxFormTwips);
    f.Top = itemNumberIn(p.value(2), -kMaxFormTwips, kMaxFormTwips);
    f.Left = itemNumberIn(p.value(3), -kMaxFormTwips, kMaxFormTwips);
    f.Font = itemNumberIn(p.value(4), 0, kMaxFontPoints);
    f.Bold = p.value(5).trimmed() == QLatin1String("1");
    // A list number outside 0 to 32767 becomes 0, which means no list; it is not held at the limit
    // as the sizes are.
    const auto list = core::wholeNumberIn(itemNumber(p.value(7)), 0, 32767);
    f.EditList = int(list.value_or(0));
    f.Caption = p.value(8);
    f.Access = p.size() >= 10 && itemNumber(p.at(9)) == 1;
}

QString fieldParamText(const PanelValues &v)
{
    // The number texts go in as typed, without conversion. The panel's defaults give
    // "195~2000~10~10~10~0~~0~~0", where the empty item 6 is the order; the store functions save
    // that order a second time as razeni.
    return QStringList{v.height,
                       v.width,
                       v.top,
                       v.left,
                       v.font,
                       v.bold ? QStringLiteral("1") : QStringLiteral("0"),
                       v.order,
                       QString::number(v.listPosition),
                       v.caption,
                       v.access ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char('~'));
}

int razeniOf(const QString &orderText)
{
    if (orderText.trimmed().isEmpty())
        return 999;
    // A number outside these limits is treated like an empty box and gives 999.
    return int(core::wholeNumberIn(itemNumber(orderText), -2147483647, 2147483647).value_or(999));
}

namespace {

bool isNumberText(const QString &text)
{
    // Stricter than itemNumber: " 10935", "-15" and "8,25" pass, while an empty text, ".5", "+5"
    // and "5e-18" do not.
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d+([.,]\\d+)?\\s*$"));
    return re.match(text).hasMatch();
}

bool isWholeText(const QString &text)
{
    // Nine digits at most keep the value within an int: 999999999 passes, while 1234567890 is
    // refused although it would still fit.
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d{1,9}\\s*$"));
    return whole.match(text).hasMatch();
}

// What is wrong with a number box's text ("" when nothing).
QString numberProblem(const QString &text, const char *box, double lo, double hi)
{
    const QString name = QString::fromUtf8(box);
    // The text must be tested before its value: itemNumber reads "abc" as 0, which lies within
    // every range used here and would pass.
    if (!isNumberText(text))
        return QStringLiteral("hodnota \"%1\" v poli %2 není číslo").arg(text.trimmed(), name);
    const double v = itemNumber(text);
    if (v < lo || v > hi)
        return QStringLiteral("hodnota \"%1\" v poli %2 není v rozsahu %3 až %4")
            .arg(text.trimmed(), name, QString::number(lo), QString::number(hi));
    return {};
}

// The panel's rules for the numbers and the order; "" or the reason.
QString panelProblem(const PanelValues &v)
{
    // Only positions may be negative. The boxes are tested in this order and the first problem is
    // the one reported.
    const struct {
        const QString *text;
        const char *name;
        double lo, hi;
    } boxes[] = {
        {&v.height, "Výška (H)", 0, kMaxFormTwips},
        {&v.width, "Šířka (W)", 0, kMaxFormTwips},
        {&v.top, "Pozice TOP", -kMaxFormTwips, kMaxFormTwips},
        {&v.left, "Pozice LEFT", -kMaxFormTwips, kMaxFormTwips},
        {&v.font, "Font písma", 0, kMaxFontPoints},
    };
    for (const auto &b : boxes)
        if (QString problem = numberProblem(*b.text, b.name, b.lo, b.hi); !problem.isEmpty())
            return problem;
    if (!v.order.trimmed().isEmpty() && !isWholeText(v.order))
        return QStringLiteral("hodnota \"%1\" v poli Pořadí není celé číslo").arg(v.order.trimmed());
    return {};
}

// A check mark item: "0", "1" or empty.
bool isMark(const QString &item)
{
    const QString t = item.trimmed();
    return t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("1");
}

} // namespace

QString checkPanelValues(const PanelValues &v)
{
    if (QString problem = panelProblem(v); !problem.isEmpty()) {
        // The shared reasons begin in lower case; here one opens the sentence, so "hodnota"
        // becomes "Hodnota". The text is known not to be empty at this point.
        problem[0] = problem[0].toUpper();
        return problem + QStringLiteral(", pole nebylo uloženo.");
    }
    // A "~" in the caption would shift the items after it: "A~1" would read back as the caption
    // "A" with the access flag set by the "1".
    if (v.caption.contains(QLatin1Char('~')))
        return QStringLiteral("Popis pole nesmí obsahovat znak \"~\", pole nebylo uloženo.");
    return {};
}

QString checkFieldParam(const QString &paramField)
{
    const QStringList p = paramField.split(QLatin1Char('~'));
    // Nine items are a string without the access flag, which readFieldParam reads as false.
    if (p.size() != 9 && p.size() != 10)
        return QStringLiteral("nemá devět položek oddělených znakem \"~\"");
    // The items are put into panel values as raw text so that panelProblem can judge them. Bold,
    // list and access are not text there and are checked separately below.
    PanelValues v;
    v.height = p.at(0);
    v.width = p.at(1);
    v.top = p.at(2);
    v.left = p.at(3);
    v.font = p.at(4);
    v.order = p.at(6);
    if (QString problem = panelProblem(v); !problem.isEmpty())
        return problem;
    if (!isMark(p.at(5)))
        return QStringLiteral("hodnota \"%1\" v poli Tučný (Bold) není 0 ani 1").arg(p.at(5).trimmed());
    // Unlike the marks, the list may not be empty. The two tests catch different things: "2,5" is
    // not whole, and "40000" is whole but above 32767.
    if (!isWholeText(p.at(7)) || !core::wholeNumberIn(itemNumber(p.at(7)), 0, 32767))
        return QStringLiteral("hodnota \"%1\" v poli Seznam není číslo seznamu").arg(p.at(7).trimmed());
    if (p.size() == 10 && !isMark(p.at(9)))
        return QStringLiteral("hodnota \"%1\" v poli Pole je přístupné pro laboranty není 0 ani 1")
            .arg(p.at(9).trimmed());
    return {};
}

QString checkFormParam(const QString &formParam)
{
    const QStringList p = formParam.split(QLatin1Char('~'));
    // An empty string splits into one item and is refused here as well.
    if (p.size() != 10)
        return QStringLiteral("nemá parametry formuláře o deseti položkách");
    for (const QString &item : p) {
        if (!isNumberText(item))
            return QStringLiteral("parametr formuláře \"%1\" není číslo").arg(item.trimmed());
        const double v = itemNumber(item);
        // One range serves all ten items, so negative numbers pass here; readFormGeometry holds
        // its four at 0 or above when reading.
        if (v < -kMaxFormTwips || v > kMaxFormTwips)
            return QStringLiteral("parametr formuláře \"%1\" není v rozsahu %2 až %3")
                .arg(item.trimmed(), QString::number(-kMaxFormTwips), QString::number(kMaxFormTwips));
    }
    return {};
}

} // namespace tv::protocols
