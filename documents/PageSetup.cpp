/*
 * Keeps the page setup, six text entries under one registry key of the current user, and converts
 * its margins between inches and millimetres. SetPagesSetup loads the entries into the shared list
 * of PageSetupValues and SavePagesSetup writes that list back, so loading must come first: saving
 * an empty list writes nothing and still succeeds. storedPrintMarginsMm reads the registry afresh,
 * so changes in the list count there only once saved.
 */
#include "documents/PageSetup.h"

#include "core/VbNumber.h"
#include "platform/Registry.h"

#include <climits>
#include <cstdint>

namespace tv::documents {
namespace {

// The order must match the ps:: indices, by which entries are picked out.
const char *const kNames[6] = {"footer", "header", "margin_top", "margin_bottom", "margin_left", "margin_right"};

QString key() { return QString::fromUtf8(kPageSetupKey); }

double inchesOf(const QString &text)
{
    QString t = text;
    return tv::core::Val(t.replace(QChar(','), QChar('.')));
}

// The six entries as the store holds them.
QList<PageSetupEntry> readValues()
{
    QList<PageSetupEntry> values;
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromUtf8(kNames[i]);
        const bool text = i == ps::Footer || i == ps::Header;
        const QString def = text ? QString() : QString::fromUtf8(kDefaultMargin);
        values.append({name, tv::settings::readRegString(tv::settings::reg::CurrentUser, key(), name, def)});
    }
    return values;
}

} // namespace

QList<PageSetupEntry> &PageSetupValues()
{
    static QList<PageSetupEntry> values;
    return values;
}

void SetPageSetup::SetPagesSetup()
{
    PageSetupValues() = readValues();
}

bool SetPageSetup::SavePagesSetup(QString *error)
{
    QStringList failed;
    // A failed entry does not stop the rest; all failures are named together.
    for (const PageSetupEntry &e : PageSetupValues())
        if (!WriteRegistry(tv::settings::reg::CurrentUser, key(), e.name, regtype::String, e.value))
            failed << e.name;
    if (!failed.isEmpty() && error)
        *error = QStringLiteral("Nastavení stránky nelze uložit (%1).").arg(failed.join(QStringLiteral(", ")));
    return failed.isEmpty();
}

bool SetPageSetup::WriteRegistry(qint64 root, const QString &keyPath, const QString &valueName, int type,
                                 const QString &value)
{
    if (type == regtype::Dword) {
        // A number outside the signed 32-bit range fails unwritten; a negative one is stored as
        // its two's complement bits.
        const auto n = tv::core::wholeNumberIn(tv::core::Val(value), INT32_MIN, INT32_MAX);
        return n && tv::settings::writeRegDword(root, keyPath, valueName, quint32(qint32(*n)));
    }
    return tv::settings::writeRegString(root, keyPath, valueName, value);
}

SetPageSetup &PageSetupObj()
{
    static SetPageSetup obj;
    return obj;
}

int marginTextToMm(const QString &inches)
{
    // "0,75" gives 19.05 and so 19; a result beyond int becomes 0.
    return int(tv::core::wholeNumberIn(tv::core::RoundHalfEven(inchesOf(inches) / 0.03937), INT_MIN, INT_MAX)
                   .value_or(0));
}

QString marginMmToText(int mm)
{
    return QString::number(mm * 0.03937, 'g', 15);
}

int normaliseMarginMm(const QString &text)
{
    const int n = int(tv::core::wholeNumberIn(tv::core::RoundHalfEven(inchesOf(text)), INT_MIN, INT_MAX).value_or(0));
    // The sign counts as a character: 99 and -5 stay, 100 and -10 become 0.
    return QString::number(n).size() > 2 ? 0 : n;
}

QRect pagePreviewTwips(int leftMm, int topMm, int rightMm, int bottomMm)
{
    // Six units a millimetre: side margins of 20 and 20 leave a width of 1165 - 240 = 925.
    return {6 * leftMm, 6 * topMm, qMax(0, 1165 - 6 * (leftMm + rightMm)), qMax(0, 1665 - 6 * (topMm + bottomMm))};
}

QMarginsF storedPrintMarginsMm()
{
    const QList<PageSetupEntry> v = readValues();
    const auto mm = [&](int i) { return qMax(0.0, inchesOf(v[i].value) * 25.4); };
    return {mm(ps::Left), mm(ps::Top), mm(ps::Right), mm(ps::Bottom)};
}

} // namespace tv::documents
