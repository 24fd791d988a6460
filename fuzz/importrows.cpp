// One line of an export as the readers of the three imports take it: the
// postings rows of a line (both sides, any side, inside and outside the
// account groups), the account list's and the budget's values. Accounts and
// grants fit their columns or are the error mark.
#include "fuzz/FuzzInput.h"
#include "core/TextHelpers.h"
#include "import/ImportRules.h"
#include "import/PostingLines.h"

using namespace tv;
using namespace tv::import;

namespace {

PostingsLayout layout()
{
    PostingsLayout l;
    l.datum = 0, l.doklad = 1, l.text = 2, l.castka = 3, l.ucetMd = 4, l.ucetDal = 5;
    l.grantMd = 6, l.grantDal = 7, l.nazevMd = 8, l.nazevDal = 9;
    return l;
}

void checkKey(const QString &value, const char *what)
{
    fuzz::require(value.size() <= kKeyColumnChars || value == kErrorMark, what, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const PostingsLayout kLayout = layout();
    static const PostingPeriod kPeriod{QDate(2000, 1, 1), QDate(2030, 12, 31)};
    static const ImportGroupFilter kAll = ImportGroupFilter::fromGroupTexts({QStringLiteral(",")});
    static const ImportGroupFilter kSome = ImportGroupFilter::fromGroupTexts({QStringLiteral("5*, 6*"), QStringLiteral("801")});

    const QString line = fuzz::textOf(data, size);
    qint64 entry = 0;
    for (const ImportGroupFilter *groups : {&kAll, &kSome}) {
        for (const QString &side : {QString(), QStringLiteral("MD"), QStringLiteral("Dal")}) {
            const PostingLineResult r = postingLineRows(line, kLayout, kPeriod, side, *groups);
            fuzz::require(r.rows.size() <= 2, "more than two sides");
            fuzz::require(!(r.noDate && r.inPeriod), "no date, yet in the period");
            for (const PostingImportRow &row : r.rows) {
                fuzz::require(r.inPeriod && row.datum.isValid(), "a row outside the period");
                checkKey(row.ucet, "an account too long for its column");
                checkKey(row.grant, "a grant too long for its column");
                row.DatumText();
                if (row.hasError())
                    postingErrorEntry(++entry, row);
            }
        }
    }

    // The account list's and the budget's values of the line.
    QString ucet = lineField(line, 0);
    if (!core::IsNumberText(ucet))
        ucet = kErrorMark;
    bool longKey = false;
    checkKey(fitKeyColumn(ucet, longKey), "a fitted account");
    checkKey(fitKeyColumn(importGrantText(lineField(line, 2), true), longKey), "a fitted grant");
    importGrantText(lineField(line, 2), false);
    importAccountText(lineField(line, 4));
    FormatImportAmount(lineField(line, 3));
    numberAsText(lineField(line, 3));
    return 0;
}
