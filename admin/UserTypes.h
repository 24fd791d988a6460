// User types (TypUzivatele) as user administration shows them: the six labels
// in the order of the type box, the codes and the picture numbers.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::admin {

// The type codes of sys_users.typ.
namespace typ {
constexpr int Neprihlasen = -1;
constexpr int Nezvoleny = 0;
constexpr int Uzivatel = 1;
constexpr int Administrator = 2;
constexpr int Lekarna = 3;
constexpr int TvurceObjednavek = 4;
constexpr int SpravceObjednavek = 5;
constexpr int SuperUzivatel = 6;
} // namespace typ

// "Administrátor", "Uživatel", "Super uživatel", "Lékárna",
// "Tvůrce objednávek", "Správce objednávek": positions 0..5 of the type box.
QStringList userTypeLabels();

// Position of the type box -> code: 0->2, 1->1, 2->6, 3->3, 4->4, 5->5,
// anything else -> 0.
short GetIdUserType(short position);
// Position -> picture number: 0->3, 1->4, 2->6, 3->2, 4->5, anything else -> 1.
short GetIdUserPicture(short position);

// The label the grid shows for a code: 1..5 their labels, anything else
// (0, 6, empty) "Super uživatel".
QString userTypeLabel(int code);
// A label back to its type-box position; an unknown text gives 1.
short userTypePosition(const QString &label);
// The picture number of a code as the grid shows it.
short userTypePicture(int code);

} // namespace tv::admin
