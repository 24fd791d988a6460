// Rules of the account-group editor (SkupUctu): the opening amount typed
// into the grid, the keys the hidden account column lets through, accounts
// picked into a group's list and the amount handed to the postings viewer.
#pragma once

#include <QString>

#include <optional>

namespace tv::budgets {

// The amount cell when the grid loses the focus: "" or "0" become "0,00" and
// the row is written at once; a number text (IsNumberText) becomes its
// CastkaText; any other text "0,00". "1234,5" -> "1 234,50", "12a" -> "0,00".
struct LeftAmount {
    QString text;
    bool writeNow = false;
};
LeftAmount amountOnLeave(const QString &cell);

// Key codes that pass while the account column is current: the keypad's
// digits and "*" (96..106), Delete (46), the comma (188), Backspace (8),
// Enter (13), Esc (27) and 32..40 (space, paging, End, Home, arrows).
bool accountColumnKeyPasses(int keyCode);

// The account list after a pick: "" + 501 -> "501"; "501" + 518 -> "501, 518".
// An empty pick leaves the list as it is.
QString appendAccount(const QString &list, const QString &picked);

// The opening amount handed to the viewer: "0,00" when missing or blank,
// else the stored text.
QString viewerAmount(const std::optional<QString> &castka);

} // namespace tv::budgets
