/*
 * Turns the text fields of an export line into the values the import stores. A layout read from
 * the settings gives zero-based column indexes, lineField cuts out the fields, and the other
 * functions normalise amounts, grants, accounts and dates. Text that can't be used becomes an
 * error mark or an empty optional, not an exception, so one bad field doesn't end the import. The
 * group filter decides which accounts belong to the import.
 */
#include "import/ImportRules.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"
#include "core/VbNumber.h"
#include "core/commands/ImportColumns.h"
#include "platform/db/DateText.h"

#include <algorithm>

namespace tv::import {

// A negative index, a line with too few tabs and an empty field all give an empty string, so
// callers can't tell them apart.
QString lineField(const QString &line, int index)
{
    if (index < 0)
        return {};
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        start = line.indexOf(u'\t', start);
        if (start < 0)
            return {};
        ++start;
    }
    const qsizetype end = line.indexOf(u'\t', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

QString FormatImportAmount(const QString &amount)
{
    QString s = amount;
    s.replace(u',', u'.');
    if (s.isEmpty())
        return QStringLiteral("0,00  ");
    QString test = amount;
    if (!core::IsNumberText(test))
        return kAmountErrorMark;
    s.replace(QChar(0xA0), u' ');
    s = s.trimmed();
    // The sign may stand at either end: "12,50-" is parsed as "12.50" and negated afterwards.
    const bool negative = s.startsWith(u'-') || s.endsWith(u'-');
    s.remove(u'-');
    try {
        const core::Castka value = core::Castka::parse(s);
        return (negative ? -value : value).text() + QStringLiteral("  ");
    } catch (const core::AmountError &) {
        return kAmountErrorMark; // beyond any amount the system keeps
    }
}

QString numberAsText(const QString &text)
{
    QString t = text;
    t.replace(QChar(0xA0), u' ');
    const core::ValNumber n = core::readVal(t);
    if (n.isZero())
        return QStringLiteral("0");
    QString digits = QString::fromLatin1(n.digits);
    int exp = n.exponent;
    // Trailing zeros of the fraction go first: digits "1500" with exponent -2 become "15" with
    // exponent 0. Then "1234" with -2 gives "12.34", and "5" with -3 gives "0.005".
    while (exp < 0 && digits.endsWith(u'0')) {
        digits.chop(1);
        ++exp;
    }
    if (exp >= 0)
        digits += QString(exp, u'0');
    else if (-exp >= digits.size())
        digits = QStringLiteral("0.") + QString(-exp - digits.size(), u'0') + digits;
    else
        digits.insert(digits.size() + exp, u'.');
    return n.negative ? u'-' + digits : digits;
}

QString importGrantText(const QString &grant, bool numericValue)
{
    const QString g = grant.trimmed();
    QString test = g;
    QString out = core::trimLeading(core::IsNumberText(test) ? (numericValue ? numberAsText(g) : g) : kErrorMark, u'0');
    // A grant of zeros only, such as "000", is trimmed to nothing and must still be stored as "0".
    if (out.trimmed().isEmpty())
        out = QStringLiteral("0");
    return out;
}

QString importAccountText(const QString &account)
{
    const QString a = account.trimmed();
    QString test = a;
    return core::IsNumberText(test) ? a : kErrorMark;
}

QString fitKeyColumn(const QString &value, bool &tooLong)
{
    if (value.size() <= kKeyColumnChars)
        return value;
    // The flag is only ever set, so one variable can cover several fields of a line.
    tooLong = true;
    return kErrorMark;
}

std::optional<QDate> importDate(const QString &field)
{
    QString t = field.left(10).trimmed();
    if (auto v = db::parseDateText(t))
        return v->moment.date();
    // "1.3.2023 10:00" cut to ten characters keeps a piece of the time.
    t = t.section(u' ', 0, 0);
    if (auto v = db::parseDateText(t))
        return v->moment.date();
    return std::nullopt;
}

// Keyed by the first ten characters, which is all importDate looks at. Failed readings are kept
// too, so a repeated bad date is parsed once.
std::optional<QDate> ImportDateReader::operator()(QStringView field)
{
    const QStringView key = field.left(10);
    auto it = known_.constFind(key.toString());
    if (it != known_.cend())
        return *it;
    // Bounds the memory on files with very many distinct texts; emptying costs only repeated
    // parsing.
    if (known_.size() >= 100000)
        known_.clear();
    const QString text = key.toString();
    return *known_.insert(text, importDate(text));
}

ImportGroupFilter ImportGroupFilter::fromGroupTexts(const QStringList &ucetTexts)
{
    ImportGroupFilter f;
    for (const QString &text : ucetTexts) {
        if (text.trimmed().isEmpty())
            continue;
        for (QString item : text.split(u',')) {
            item.remove(u'*');
            item.remove(u'-');
            const QString entry = item.trimmed();
            // Tested before trimming: "*" or an empty item between commas takes every account,
            // while a blank one takes none.
            if (item.isEmpty())
                f.matchesAll_ = true;
            else if (entry.isEmpty())
                continue; // blanks only: matches nothing
            f.entries_.append(entry);
        }
    }
    return f;
}

bool ImportGroupFilter::IsAccountInGroups(const QString &account) const
{
    if (account.isEmpty())
        return false;
    if (matchesAll_)
        return true;
    for (const QString &e : entries_) {
        // Compares over the shorter length, so entry "518" takes account "518100" and also the
        // shorter "51".
        const qsizetype l = std::min(account.size(), e.size());
        if (QStringView(account).left(l) == QStringView(e).left(l))
            return true;
    }
    return false;
}

// Settings count columns from 1: "3" gives 2, "12abc" gives 11. Empty text, "0", a leading
// non-digit or an overflowing number gives -1, meaning not defined.
int positionIndex(const QString &value)
{
    const QString t = value.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    if (i == 0)
        return -1;
    bool ok = false;
    const int n = t.left(i).toInt(&ok);
    return ok && n > 0 ? n - 1 : -1;
}

bool PostingsLayout::complete() const
{
    for (int p : {datum, doklad, text, castka, ucetMd, ucetDal, grantMd, grantDal, nazevMd, nazevDal})
        if (p < 0)
            return false;
    return true;
}

int PostingsLayout::columns() const
{
    // The highest index plus one is the number of fields a line needs to reach every column.
    return 1 + std::max({datum, doklad, text, castka, ucetMd, ucetDal, grantMd, grantDal, nazevMd, nazevDal});
}

PostingsLayout PostingsLayout::fromSettings()
{
    using namespace core;
    PostingsLayout l;
    l.datum = positionIndex(GetPoziceDatum());
    l.doklad = positionIndex(GetPoziceDoklad());
    l.text = positionIndex(GetPoziceText());
    l.castka = positionIndex(GetPoziceCastka());
    l.ucetMd = positionIndex(GetPoziceUcetMD());
    l.ucetDal = positionIndex(GetPoziceUcetDAL());
    l.grantMd = positionIndex(GetPoziceGrantMD());
    l.grantDal = positionIndex(GetPoziceGrantDAL());
    l.nazevMd = positionIndex(GetPoziceNazevMD());
    l.nazevDal = positionIndex(GetPoziceNazevDAL());
    return l;
}

bool BudgetLayout::complete() const
{
    // mena may stay undefined; lineField then yields an empty text for its -1.
    return ucet >= 0 && nazev >= 0 && stredisko >= 0 && stav >= 0;
}

int BudgetLayout::columns() const
{
    return 1 + std::max({ucet, nazev, stredisko, stav, mena});
}

BudgetLayout BudgetLayout::fromSettings()
{
    using namespace core;
    BudgetLayout l;
    l.ucet = positionIndex(GetPozice2N_Ucet());
    l.nazev = positionIndex(GetPozice2N_Nazev());
    l.stredisko = positionIndex(GetPozice2N_Stredisko());
    l.stav = positionIndex(GetPozice2N_Stav());
    l.mena = positionIndex(GetPozice2N_Mena());
    return l;
}

} // namespace tv::import
