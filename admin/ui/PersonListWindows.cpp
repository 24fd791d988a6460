// The person list windows frmSeznamUz and frmSeznamUs.
#include "admin/ui/frmSeznamUs.h"
#include "admin/ui/frmSeznamUz.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tv::admin::ui {
namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Heading, grid and the three buttons.
void layOut(BoundListDialog *w, QLabel *heading, QTableView *view)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(w->cmdDelete);
    buttons->addWidget(w->cmdAdd);
    buttons->addWidget(w->cmdClose);
    auto *main = new QVBoxLayout(w);
    main->addWidget(heading);
    main->addWidget(view, 1);
    main->addLayout(buttons);
    w->resize(560, 360);
}

} // namespace

frmSeznamUz::frmSeznamUz(QWidget *parent)
    : BoundListDialog(parent, new db::RecordsetModel)
{
    setObjectName(QStringLiteral("frmSeznamUz"));
    setWindowTitle(QStringLiteral("Objednávajíci"));
    Label1 = new QLabel(QStringLiteral("Seznam objednávajícich osob"), this);
    cmdAdd = button(this, "cmdAdd", QStringLiteral("Přidat"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("Smazat"));
    cmdClose = button(this, "cmdClose", QStringLiteral("Zavřit"));
    layOut(this, Label1, view_);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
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
                             personListKeyField(list), personListWritable(list, core::globals().UserType));
    if (ok)
        grid_->setColWidth(3, 0);
    return ok;
}

void frmSeznamUz::addClicked()
{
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
    setObjectName(QStringLiteral("frmSeznamUs"));
    setWindowTitle(QStringLiteral("Seznam"));
    Label1 = new QLabel(this);
    cmdAdd = button(this, "cmdAdd", QStringLiteral("F7-&Přidat"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("F8-&Smazat"));
    cmdClose = button(this, "cmdClose", QStringLiteral("&Ok"));
    layOut(this, Label1, view_);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmSeznamUs::load()
{
    Label1->setText(LabelTitul);
    kind_ = personListOfTable(NameTable);
    if (!kind_)
        return false;
    const bool grants = *kind_ == PersonList::GrantSolvers;
    std::vector<db::RecordsetModel::Column> columns;
    if (grants)
        columns.push_back({QStringLiteral("GRANT"), QStringLiteral("    Grant"), false, {}});
    columns.push_back({QStringLiteral("jmeno"), QStringLiteral("         Jméno osoby"), grants, {}});
    const bool ok = openList(personListTable(*kind_), personListSort(*kind_), std::move(columns),
                             personListKeyField(*kind_), personListWritable(*kind_, core::globals().UserType));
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
    if (!kind_)
        return;
    renameCurrentRow(*kind_ == PersonList::GrantSolvers ? QStringLiteral("Zeditujte GRANT:")
                                                        : QStringLiteral("Zeditujte jméno:"));
}

} // namespace tv::admin::ui
