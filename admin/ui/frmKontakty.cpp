// "Kontakty": the e-mail contact list.
#include "admin/ui/frmKontakty.h"

#include "admin/ContactStore.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "platform/SecretBox.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <stdexcept>

namespace tv::admin::ui {
namespace {

const QString kHeslo = QStringLiteral("Heslo");

// The contact grid's model: "Heslo" shows "*****" and an empty editor; a
// typed password goes to the recordset sealed, never in plain text.
class ContactModel : public db::RecordsetModel {
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (isPassword(index) && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            if (role == Qt::EditRole)
                return QString();
            return contactPasswordDisplay(recordset().valueAt(index.row(), fieldOfColumn(index.column())));
        }
        return db::RecordsetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!isPassword(index) || role != Qt::EditRole)
            return db::RecordsetModel::setData(index, value, role);
        const QString typed = value.toString();
        if (typed.isEmpty())
            return false;
        const secret::SecretResult sealed = secret::SecretBox::forUser().seal(typed);
        if (!sealed.ok()) {
            tv::ui::MsgBoxPos(sealed.error, tv::ui::mb::Critical);
            return false;
        }
        return db::RecordsetModel::setData(index, sealed.text, role);
    }

private:
    bool isPassword(const QModelIndex &index) const
    {
        const int f = fieldOfColumn(index.column());
        return f >= 0 && recordset().fieldInfo(f).name.compare(kHeslo, Qt::CaseInsensitive) == 0;
    }
};

} // namespace

frmKontakty::frmKontakty(QWidget *parent)
    : BoundListDialog(parent, new ContactModel)
{
    setUpWindow(QStringLiteral("frmKontakty"), QStringLiteral("Kontakty"), QStringLiteral("Seznam e-mailovych adres"),
                QStringLiteral("F5-&Přidat"), QStringLiteral("F8-&Smazat"), QStringLiteral("&Ok"), true);
    addKey_ = Qt::Key_F5;
    deletedStayTaken_ = true;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setUnderline(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    cmdClose->setDefault(true);
    resize(640, 240);
}

bool frmKontakty::load()
{
    if (core::globals().UserType != 2) {
        tv::ui::MsgBoxPos(core::commands::rightsRefusedMessage(), tv::ui::mb::Information);
        return false;
    }
    try {
        db::Connection conn(connectionString.isEmpty() ? core::ConnStrSys() : connectionString);
        ResealContacts(conn, secret::SecretBox::forUser());
        conn.close();
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    } catch (const std::runtime_error &e) {
        tv::ui::MsgBoxPos(QString::fromUtf8(e.what()), tv::ui::mb::Critical);
        return false;
    }
    return openList(QStringLiteral("sys_kontakty"), QStringLiteral("User"),
                    {{QStringLiteral("Email"), QString(15, QLatin1Char(' ')) + QStringLiteral("E-mailová adresa"),
                      true, {}},
                     {QStringLiteral("User"), QString(17, QLatin1Char(' ')) + QStringLiteral("Jméno"), true, {}},
                     {QStringLiteral("Param1"), QStringLiteral("Param1"), true, {}},
                     {QStringLiteral("Param2"), QStringLiteral("Param2"), true, {}},
                     {kHeslo, QString(8, QLatin1Char(' ')) + QStringLiteral("Heslo"), true, {}}},
                    QStringLiteral("Email"), true);
}

void frmKontakty::addClicked()
{
    const QString answer = askNewValue(QStringLiteral("Zadejte novy E-mail:"));
    if (answer.isEmpty())
        return;
    const QString blank = QStringLiteral(" ");
    if (appendRow({{QStringLiteral("Email"), answer},
                   {QStringLiteral("User"), blank},
                   {QStringLiteral("Param1"), blank},
                   {QStringLiteral("Param2"), blank}},
                  answer))
        grid_->setMarqueeStyle(tv::ui::DataGrid::SolidCellBorder);
}

void frmKontakty::deleteClicked()
{
    deleteCurrentRow(QStringLiteral("Chcete opravdu zrušit položku ?"), QStringLiteral("Zrušit záznam ?"));
}

bool frmKontakty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            grid_->setMarqueeStyle(tv::ui::DataGrid::HighlightRowRaiseCell);
    }
    return BoundListDialog::eventFilter(watched, event);
}

} // namespace tv::admin::ui
