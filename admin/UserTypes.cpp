/*
 * Converts between type codes, type-box positions, labels and picture numbers. Positions are
 * indexes into userTypeLabels(), so that list and the arrays codes and pictures must keep the same
 * order.
 */
#include "admin/UserTypes.h"

namespace tv::admin {

QStringList userTypeLabels()
{
    return {QStringLiteral("Administrátor"),  QStringLiteral("Uživatel"),
            QStringLiteral("Super uživatel"), QStringLiteral("Lékárna"),
            QStringLiteral("Tvůrce objednávek"), QStringLiteral("Správce objednávek")};
}

short GetIdUserType(short position)
{
    static constexpr short codes[] = {2, 1, 6, 3, 4, 5};
    return position >= 0 && position < 6 ? codes[position] : 0;
}

short GetIdUserPicture(short position)
{
    static constexpr short pictures[] = {3, 4, 6, 2, 5};
    // pictures has five entries, so position 5 takes the fallback 1.
    return position >= 0 && position < 5 ? pictures[position] : 1;
}

QString userTypeLabel(int code)
{
    switch (code) {
    case typ::Uzivatel: return userTypeLabels()[1];
    case typ::Administrator: return userTypeLabels()[0];
    case typ::Lekarna: return userTypeLabels()[3];
    case typ::TvurceObjednavek: return userTypeLabels()[4];
    case typ::SpravceObjednavek: return userTypeLabels()[5];
    default: return userTypeLabels()[2];
    }
}

short userTypePosition(const QString &label)
{
    const int i = userTypeLabels().indexOf(label);
    return i < 0 ? 1 : short(i);
}

short userTypePicture(int code)
{
    // Goes from code to label to position to picture: 3 gives "Lékárna", then position 3, then
    // picture 2.
    return GetIdUserPicture(userTypePosition(userTypeLabel(code)));
}

} // namespace tv::admin
