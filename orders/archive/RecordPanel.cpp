/*
 * Converts an order row into panel texts, decides which controls are open and in which colour, and
 * recalculates prices. panelFromOrder splits the composite columns into visible fields but also
 * keeps the whole texts in holders, which enableRecordPanel consults for the goods names. Booked
 * amounts decide through panelEnableAfterLoad whether the panel may be opened. Prices are
 * multiplied and summed as scaled 128-bit integers, with no binary floating point, and become text
 * only at the end.
 */
#include "orders/archive/RecordPanel.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"
#include "core/TypedNumber.h"
#include "core/VbNumber.h"
#include "orders/archive/PanelEdits.h"

namespace tv::orders {
namespace {

QString col(const QVariantHash &row, const char *name)
{
    const QVariant v = row.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString();
}

// The comma becomes a point before reading, so that "0,50" is not cut to 0.
bool nonZeroWithComma(const QString &text)
{
    QString t = core::trimBlanks(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return !core::readVal(t).isZero();
}

// An exact decimal: m * 10^-kScale.
constexpr int kScale = 12;
using Wide = __int128;

struct Mantissa {
    Wide m = 0;
    int e = 0;
};

// The number at most 18 significant digits long (the rest lies far below a
// hundredth).
Mantissa mantissa(const core::ValNumber &n)
{
    QByteArray digits = n.digits;
    Mantissa r;
    r.e = n.exponent;
    // Dropping digits raises the exponent by as many: 20 digits lose two and e grows by 2, which
    // keeps the magnitude. Two 18-digit mantissas multiply to less than 10^36, which fits Wide.
    if (digits.size() > 18) {
        r.e += int(digits.size()) - 18;
        digits.truncate(18);
    }
    for (char c : digits)
        r.m = r.m * 10 + (c - '0');
    if (n.negative)
        r.m = -r.m;
    return r;
}

// quantity * unit price, exactly, at kScale decimals; a product beyond the
// range counts 0. The quantity is read as its box's rule reads it, the price
// with decimal comma.
Wide product(const QString &quantity, QString price)
{
    price.replace(QLatin1Char(','), QLatin1Char('.'));
    const Mantissa x = mantissa(core::quantityValue(quantity));
    const Mantissa y = mantissa(core::readVal(price));
    Wide p = x.m * y.m;
    // Powers of ten needed to bring the product to kScale. For 2 and 1250 with exponent -2 the
    // shift is 10, so 2500 becomes 25 * 10^12, that is 25.
    int shift = x.e + y.e + kScale;
    // Checked before each multiplication by ten, so a result stays below about 1.4 * 10^37. Eight
    // of them still add up within Wide, which the sum in recalcPrices relies on; raising the limit
    // or the number of lines needs this checked again.
    const Wide limit = Wide(1) << 120;
    for (; shift > 0; --shift) {
        if (p > limit || p < -limit)
            return 0;
        p *= 10;
    }
    // Decimals beyond the twelfth are cut off, not rounded.
    for (; shift < 0 && p != 0; ++shift)
        p /= 10;
    return p;
}

QString decimalText(Wide m)
{
    const bool neg = m < 0;
    if (neg)
        m = -m;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    // Pads to at least 13 digits so that one stands before the point: 5 * 10^11 gives
    // 0.500000000000.
    while (digits.size() <= kScale)
        digits.prepend(QLatin1Char('0'));
    digits.insert(digits.size() - kScale, QLatin1Char('.'));
    return neg ? QLatin1Char('-') + digits : digits;
}

} // namespace

PanelValues panelFromOrder(const QVariantHash *row)
{
    PanelValues p;
    if (!row)
        return p;
    const QVariantHash &r = *row;
    const char *supplier[] = {"firma", "pobocka", "adres", "psc", "mesto", "tel", "fax"};
    for (int i = 0; i < 7; ++i)
        p.txtFields[kSupplierFields[i]] = col(r, supplier[i]);
    p.txtGrant = col(r, "grant");
    p.Text2 = col(r, "cis_global");
    p.Text8 = col(r, "objwf");
    p.Text9 = col(r, "objzauct");
    p.txtData[8] = col(r, "castka");
    p.txtCastka = core::GetField(p.txtData[8], 0);
    p.txtZauct = core::GetField(p.txtData[8], 1);
    p.txtPrijemce = core::GetField(p.txtData[8], 2);
    p.txtCena = col(r, "poc10");
    p.Text4 = col(r, "prikazce");
    p.txtHrazeno = core::GetField(p.Text4, 1);
    p.Text5 = col(r, "text1");
    p.txtPozn = noteOfText1(p.Text5);
    // Letter lines come from the same linerec1 to linerec5 as the first five item lines; both are
    // filled whatever the order's type, and the save picks one.
    for (int i = 0; i < 5; ++i)
        p.letterLines[i] = col(r, QStringLiteral("linerec%1").arg(i + 1).toLatin1().constData())
                               .remove(QLatin1Char('#'));
    p.Text6 = col(r, "cis_obj");
    p.Text7 = col(r, "dat_vyriz");
    p.txtDatObj = col(r, "dat_obj").left(10);
    for (int k = 0; k < 8; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        const QString line = col(r, ("linerec" + n).constData());
        p.txtData[k] = line;
        const ItemLineControls &c = kItemLines[k];
        p.txtFields[c.goods] = core::GetField(line, 0);
        p.txtFields[c.unitPrice] = core::GetField(line, 1);
        QString qty = col(r, ("poc" + n).constData());
        const QString unit = core::GetField(line, 2);
        // Adds the unit unless the quantity already has it: "5" with unit "ks" becomes "5 ks",
        // while "5 ks" stays. An empty unit is contained in every text, so a filled quantity is
        // then left alone; an empty one becomes a single blank before the unit.
        if (qty.isEmpty() || !qty.contains(unit))
            qty += QLatin1Char(' ') + unit;
        p.txtFields[c.quantity] = qty;
    }
    return p;
}

bool bookedNonZero(const QString &txtZauct)
{
    return nonZeroWithComma(txtZauct);
}

std::optional<bool> panelEnableAfterLoad(const QString &txtZauct, int userType)
{
    // The booked check comes first, so it locks the panel for every user type; nullopt means no
    // enable step follows.
    if (bookedNonZero(txtZauct))
        return false;
    if (userType == 3 || userType == 5)
        return std::nullopt;
    return true;
}

PanelLock enableRecordPanel(bool flag, int userType, const PanelValues &p)
{
    PanelLock s;
    s.fields = flag;
    for (int i = 0; i < 8; ++i) {
        const QString &holder = p.txtData[i];
        // A holder with "#" wins over the visible goods text, which counts only when the holder is
        // no composite.
        s.goods[i] = holder.contains(QLatin1Char('#')) ? core::GetField(holder, 0) : p.txtFields[kItemLines[i].goods];
        s.rowExtras[i] = flag && !s.goods[i].isEmpty();
    }
    s.text8 = s.txtCastka = s.text7 = s.cmdKalendar = flag;
    // For user type 3 an empty booked text opens these four controls even when flag is false;
    // otherwise they follow flag.
    if (userType == 3) {
        if (p.txtZauct.isEmpty())
            s.text8 = true;
        s.txtCastka = s.cmdKalendar = s.text7 = s.text8;
        s.cmdKalendarVisible = s.text8;
        s.text7Colour = s.text7 && core::trimBlanks(p.Text7).isEmpty() ? RowColour::LightGreen : RowColour::White;
        s.txtCastkaColour = s.txtCastka && (core::trimBlanks(p.txtCastka).isEmpty() || p.txtCastka == u"0,00")
                                ? RowColour::LightRed
                                : RowColour::White;
        s.text8Colour = s.text8 && core::trimBlanks(p.Text8).isEmpty() ? RowColour::LightYellow : RowColour::White;
    }
    // Runs after the pharmacy rule and, with flag true, replaces its colours; they last only when
    // flag is false.
    if (!flag) {
        s.txtZauctColour = RowColour::White;
    } else {
        s.text7Colour = RowColour::LightGreen;
        s.text8Colour = RowColour::LightYellow;
        s.txtCastkaColour = RowColour::LightRed;
        s.txtZauctColour = RowColour::Silver;
    }
    return s;
}

std::optional<int> typNumber(const QVariant &typ)
{
    if (typ.isNull())
        return std::nullopt;
    // Trims both ends, unlike documentKind: "3 " is 3 here but a store order there.
    const QString t = typ.toString().trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt accepts a leading plus, so "+3" has to be refused separately.
    if (!ok || t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return n;
}

Recalc recalcPrices(const PanelValues &p)
{
    Recalc r;
    bool filled = false;
    Wide total = 0;
    for (int k = 0; k < 8; ++k) {
        const ItemLineControls &c = kItemLines[k];
        const QString price = core::trimBlanks(p.txtFields[c.unitPrice]);
        // One filled price is enough to set the total; with none, cena stays nullopt.
        if (!price.isEmpty() && price != u"0,00")
            filled = true;
        const Wide prod = product(p.txtFields[c.quantity], p.txtFields[c.unitPrice]);
        // Sums the exact products, not the formatted line texts.
        total += prod;
        r.lineTotals[k] = core::FormatCastka(decimalText(prod), 0);
    }
    if (filled)
        r.cena = core::FormatCastka(decimalText(total), 10);
    r.booked = nonZeroWithComma(p.txtZauct);
    r.actualNonZero = nonZeroWithComma(p.txtCastka);
    return r;
}

} // namespace tv::orders
