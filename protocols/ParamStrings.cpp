#include "protocols/ParamStrings.h"

#include "core/VbNumber.h"

#include <QRegularExpression>

#include <cmath>

namespace tv::protocols {

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

QString signedNumberText(double value)
{
    const QString digits = QString::number(std::fabs(value), 'g', 15);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

FormGeometry readFormGeometry(const QStringList &p)
{
    FormGeometry g;
    g.top = std::max(0.0, itemNumber(p.value(0)));
    g.left = std::max(0.0, itemNumber(p.value(1)));
    g.width = itemNumber(p.value(2));
    g.height = itemNumber(p.value(3));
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
    const QStringList p = paramField.split(QLatin1Char('~'));
    f.Height = itemNumber(p.value(0));
    f.Width = itemNumber(p.value(1));
    f.Top = itemNumber(p.value(2));
    f.Left = itemNumber(p.value(3));
    f.Font = itemNumber(p.value(4));
    f.Bold = p.value(5).trimmed() == QLatin1String("1");
    const auto list = core::wholeNumberIn(itemNumber(p.value(7)), 0, 32767);
    f.EditList = int(list.value_or(0));
    f.Caption = p.value(8);
    f.Access = p.size() >= 10 && itemNumber(p.at(9)) == 1;
}

QString fieldParamText(const PanelValues &v)
{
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
    return int(core::wholeNumberIn(itemNumber(orderText), -2147483647, 2147483647).value_or(999));
}

namespace {

bool isNumberText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d+([.,]\\d+)?\\s*$"));
    return re.match(text).hasMatch();
}

} // namespace

QString checkPanelValues(const PanelValues &v)
{
    const std::pair<const QString *, const char *> boxes[] = {
        {&v.height, "Výška (H)"}, {&v.width, "Šířka (W)"},     {&v.top, "Pozice TOP"},
        {&v.left, "Pozice LEFT"}, {&v.font, "Font písma"},
    };
    for (const auto &[text, name] : boxes)
        if (!isNumberText(*text))
            return QStringLiteral("Hodnota \"%1\" v poli %2 není číslo, pole nebylo uloženo.")
                .arg(text->trimmed(), QString::fromUtf8(name));
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d{1,9}\\s*$"));
    if (!v.order.trimmed().isEmpty() && !whole.match(v.order).hasMatch())
        return QStringLiteral("Hodnota \"%1\" v poli Pořadí není celé číslo, pole nebylo uloženo.")
            .arg(v.order.trimmed());
    if (v.caption.contains(QLatin1Char('~')))
        return QStringLiteral("Popis pole nesmí obsahovat znak \"~\", pole nebylo uloženo.");
    return {};
}

} // namespace tv::protocols
