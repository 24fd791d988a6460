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
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <stdexcept>

namespace tv::admin::ui {
namespace {

// Edits the e-mail contacts in a bound grid whose password column is sealed in the table but
// readable on screen. ContactModel sits between the grid and the recordset: reading that column
// opens the stored value, and writing it seals the typed text first. load() checks the user, then
// the key, then reseals older passwords over a connection of its own, and only after that opens
// the grid. Adding and deleting use the base window's routines.
const QString kHeslo = QStringLiteral("Heslo");

// The contact grid's model: "Heslo" shows the opened password and edits it
// in plain; a typed password goes to the recordset sealed with the
// installation's key, never in plain text.
class ContactModel : public db::RecordsetModel {
public:
    // The edit role gets the opened text as well as the display role, so the cell editor starts
    // from what the user sees and not from the sealed value. Other roles and columns go to the
    // base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (isPassword(index) && (role == Qt::DisplayRole || role == Qt::EditRole))
            return opened(recordset().valueAt(index.row(), fieldOfColumn(index.column())));
        return db::RecordsetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!isPassword(index) || role != Qt::EditRole)
            return db::RecordsetModel::setData(index, value, role);
        const QString typed = value.toString();
        // An empty or unchanged text counts as no edit, so a password cannot be blanked here.
        // Since the comparison is with the shown text, leaving the "unreadable" text as it is does
        // not store that text as a password.
        if (typed.isEmpty() || typed == data(index, Qt::EditRole).toString())
            return false;
        const secret::SecretResult sealed = box_.seal(typed);
        // When sealing fails the recordset has not been touched, so the stored password stays.
        if (!sealed.ok()) {
            tv::ui::MsgBoxPos(sealed.error, tv::ui::mb::Critical);
            return false;
        }
        return db::RecordsetModel::setData(index, sealed.text, role);
    }

private:
    // Goes by the field's name, not by column position, so reordering the columns does not expose
    // sealed text. The index is tested first because a column may have no field.
    bool isPassword(const QModelIndex &index) const
    {
        const int f = fieldOfColumn(index.column());
        return f >= 0 && recordset().fieldInfo(f).name.compare(kHeslo, Qt::CaseInsensitive) == 0;
    }

    // Each stored value is opened once while the window lives.
    QString opened(const QVariant &stored) const
    {
        const QString key = stored.toString();
        // The cache is keyed by the stored sealed text, so a changed password has a new key and
        // cannot show an old entry. A value that could not be opened is cached too, as its
        // "unreadable" text.
        auto it = opened_.constFind(key);
        if (it == opened_.cend())
            it = opened_.insert(key, openContactPassword(stored, box_, legacy_).value_or(unreadablePasswordText()));
        return *it;
    }

    secret::SecretBox box_ = contactKeyBox();
    secret::SecretBox legacy_ = secret::SecretBox::forUser();
    mutable QHash<QString, QString> opened_;
};

} // namespace

frmKontakty::frmKontakty(QWidget *parent)
    : BoundListDialog(parent, new ContactModel, false) // contact values go into no "~" record
{
    setUpWindow(QStringLiteral("frmKontakty"), QStringLiteral("Kontakty"), QStringLiteral("Seznam e-mailovych adres"),
                QStringLiteral("F5-&Přidat"), QStringLiteral("F8-&Smazat"), QStringLiteral("&Ok"), true);
    // Must match the "F5" in the add button's caption; the base window's default is F7.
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
    // Comes before the key and the database are touched. The same type, 2, is what the write test
    // given to openList() allows.
    if (core::globals().UserType != 2) {
        tv::ui::MsgBoxPos(core::commands::rightsRefusedMessage(), tv::ui::mb::Information);
        return false;
    }
    // Without the installation's key nothing is shown or changed.
    const secret::SecretBox box = contactKeyBox();
    // check() gives the reason the key cannot be used, or an empty text when it can.
    if (const QString missing = box.check(); !missing.isEmpty()) {
        tv::ui::MsgBoxPos(missing, tv::ui::mb::Critical);
        return false;
    }
    // If resealing fails the list is not opened at all.
    try {
        db::Connection conn(connectionString.isEmpty() ? core::ConnStrSys() : connectionString);
        ResealContacts(conn, box, secret::SecretBox::forUser());
        conn.close();
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    } catch (const std::runtime_error &e) {
        tv::ui::MsgBoxPos(QString::fromUtf8(e.what()), tv::ui::mb::Critical);
        return false;
    }
    const bool opened =
        openList(QStringLiteral("sys_kontakty"), QStringLiteral("User"),
                 {{QStringLiteral("Email"), QString(15, QLatin1Char(' ')) + QStringLiteral("E-mailová adresa"), true, {}},
                  {QStringLiteral("User"), QString(17, QLatin1Char(' ')) + QStringLiteral("Jméno"), true, {}},
                  {QStringLiteral("Param1"), QStringLiteral("Param1"), true, {}},
                  {QStringLiteral("Param2"), QStringLiteral("Param2"), true, {}},
                  {kHeslo, QString(8, QLatin1Char(' ')) + QStringLiteral("Heslo"), true, {}}},
                 QStringLiteral("Email"), [](int type) { return type == 2; });
    // A typed password is stored sealed, which is longer than the text.
    const qint64 stored = db::columnLimit(db::Schema::System, u"sys_kontakty", kHeslo).size();
    // Column 4 is "Heslo", the last of the five above. The limit is the number of plain bytes
    // whose sealed form still fits the stored column.
    grid_->setTextLimit(4, db::ColumnLimit::bytes(secret::SecretBox::plainBytesWithin(stored)));
    return opened;
}

void frmKontakty::addClicked()
{
    const QString answer = askNewValue(QStringLiteral("Zadejte novy E-mail:"));
    if (answer.isEmpty())
        return;
    // The other text fields start as one space; "Heslo" is not among the values written.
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
    // Only key presses in the grid's view matter here, and the type test makes the cast below
    // valid. Enter brings back the row highlight that adding a contact replaced with a cell
    // border; the event still goes on to the base window.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            grid_->setMarqueeStyle(tv::ui::DataGrid::HighlightRowRaiseCell);
    }
    return BoundListDialog::eventFilter(watched, event);
}

} // namespace tv::admin::ui
