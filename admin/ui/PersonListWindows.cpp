// The person list windows frmSeznamUz and frmSeznamUs.
#include "admin/ui/frmSeznamUs.h"
#include "admin/ui/frmSeznamUz.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"

#include <QLabel>

namespace tv::admin::ui {

// Two modal list windows let the user add, rename and delete people in one table each, with the
// database work left to the shared base. The constructor only sets captions; load() then chooses
// the table, the columns and the test of who may write, and has to succeed before the handlers
// have rows to work on. The first window is tied to one list, while frmSeznamUs reads NameTable
// and LabelTitul in load(), so both must be set before that call. The list it recognises stays in
// kind_, which decides its columns, prompts and answer checks.
frmSeznamUz::frmSeznamUz(QWidget *parent)
    : BoundListDialog(parent, new db::RecordsetModel)
{
    setUpWindow(QStringLiteral("frmSeznamUz"), QStringLiteral("Objednávajíci"),
                QStringLiteral("Seznam objednávajícich osob"), QStringLiteral("Přidat"), QStringLiteral("Smazat"),
                QStringLiteral("Zavřit"), false);
}

bool frmSeznamUz::load()
{
    const PersonList list = PersonList::HandlingPersons;
    const bool ok = openList(personListTable(list), personListSort(list),
                             {{QStringLiteral("Vyrizuje"), QStringLiteral("        Vyřizuje"), false, {}},
                              {QStringLiteral("Telefon"), QStringLiteral("     Telefon"), true, {}},
                              {QStringLiteral("Linka"), QStringLiteral("    Linka"), true, {}},
                              {QStringLiteral("Vyrizuje"), QStringLiteral("Vyrizuje"), false, {}},
                              {QStringLiteral("Email"), QStringLiteral("                     E-mail"), true, {}}},
                             personListKeyField(list), [list](int type) { return personListWritable(list, type); });
    // Index 3 is the second "Vyrizuje" column of the list above; width 0 leaves only the one at
    // index 0 in view. Reordering the columns means changing this index too.
    if (ok)
        grid_->setColWidth(3, 0);
    return ok;
}

void frmSeznamUz::addClicked()
{
    // Asked before the input box, so a user who may not write is never prompted for a name.
    if (!mayWrite())
        return;
    const QString answer = askNewValue(QStringLiteral("Zadejte nove jméno:"));
    if (!answer.isEmpty())
        appendRow({{QStringLiteral("Vyrizuje"), answer}}, answer);
}

void frmSeznamUz::deleteClicked()
{
    deleteCurrentRow(QStringLiteral("Chcete opravdu zrušit položku?"), QStringLiteral("Zrušit záznam?"));
}

void frmSeznamUz::doubleClicked() { renameCurrentRow(QStringLiteral("Zeditujte jméno:")); }

frmSeznamUs::frmSeznamUs(QWidget *parent)
    : BoundListDialog(parent, new db::RecordsetModel)
{
    setUpWindow(QStringLiteral("frmSeznamUs"), QStringLiteral("Seznam"), {}, QStringLiteral("F7-&Přidat"),
                QStringLiteral("F8-&Smazat"), QStringLiteral("&Ok"), true);
}

bool frmSeznamUs::load()
{
    Label1->setText(LabelTitul);
    // A table that belongs to no known list leaves kind_ empty, load() returns false, and adding
    // and renaming do nothing.
    kind_ = personListOfTable(NameTable);
    if (!kind_)
        return false;
    const bool grants = *kind_ == PersonList::GrantSolvers;
    std::vector<db::RecordsetModel::Column> columns;
    // With grants the name moves from index 0 to index 1, which is why the width set for index 0
    // below is for the other lists only.
    if (grants)
        columns.push_back({QStringLiteral("GRANT"), QStringLiteral("    Grant"), false, {}});
    columns.push_back({QStringLiteral("jmeno"), QStringLiteral("         Jméno osoby"), grants, {}});
    // The lambda holds its own copy of the list kind, so it does not depend on kind_ after this
    // call.
    const bool ok = openList(personListTable(*kind_), personListSort(*kind_), std::move(columns),
                             personListKeyField(*kind_),
                             [list = *kind_](int type) { return personListWritable(list, type); });
    if (ok && !grants)
        grid_->setColWidth(0, 3100);
    return ok;
}

void frmSeznamUs::addClicked()
{
    if (!kind_ || !mayWrite())
        return;
    const bool grants = *kind_ == PersonList::GrantSolvers;
    QString answer = askNewValue(grants ? QStringLiteral("Zadejte číslo noveno GRANTU:")
                                        : QStringLiteral("Zadejte nove jméno řešitelé GRANTU:"));
    if (answer.isEmpty())
        return;
    // For grant solvers the key must be a number; other text ends the add before a row is written.
    // Names skip this test.
    if (grants && !core::IsNumberText(answer))
        return;
    appendRow({{personListKeyField(*kind_), answer}}, answer);
}

void frmSeznamUs::deleteClicked()
{
    deleteCurrentRow(QStringLiteral("Chcete opravdu zrušit položku ?"), QStringLiteral("Zrušit záznam ?"));
}

void frmSeznamUs::doubleClicked()
{
    // kind_ may be empty, so it is tested before the prompt is chosen from its value.
    if (!kind_)
        return;
    renameCurrentRow(*kind_ == PersonList::GrantSolvers ? QStringLiteral("Zeditujte GRANT:")
                                                        : QStringLiteral("Zeditujte jméno:"));
}

} // namespace tv::admin::ui
