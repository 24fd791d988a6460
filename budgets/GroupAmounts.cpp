// Rules of the account-group editor.
#include "budgets/GroupAmounts.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"

namespace tv::budgets {

LeftAmount amountOnLeave(const QString &cell)
{
    // The comparison is exact, so " 0" or "00" is not caught here and goes through the number test
    // below.
    if (cell.isEmpty() || cell == u"0")
        return {QStringLiteral("0,00"), true};
    // The test gets a copy, and the formatting takes the cell as typed.
    QString copy = cell;
    if (core::IsNumberText(copy))
        return {core::FormatCastka(cell), false};
    return {QStringLiteral("0,00"), false};
}

bool accountColumnKeyPasses(int keyCode)
{
    return (keyCode >= 96 && keyCode <= 106) || keyCode == 46 || keyCode == 188 || keyCode == 8
        || keyCode == 13 || keyCode == 27 || (keyCode >= 32 && keyCode <= 40);
}

QString appendAccount(const QString &list, const QString &picked)
{
    if (picked.isEmpty())
        return list;
    // A list of blanks counts as empty but is still kept in front: "  " + 501 gives "  501".
    const QString separator = list.trimmed().isEmpty() ? QString() : QStringLiteral(", ");
    return list + separator + picked;
}

QString viewerAmount(const std::optional<QString> &castka)
{
    // Blanks are trimmed for the test alone; other text goes back untrimmed.
    if (!castka || castka->trimmed().isEmpty())
        return QStringLiteral("0,00");
    return *castka;
}

} // namespace tv::budgets
