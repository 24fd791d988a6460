/*
 * Runs a dialog with one grid over one table, where rows are added, renamed and deleted by a key
 * column that must stay unique. openList ties the recordset to the model and grid and collects the
 * listed keys in duplicates_; each later change goes to the recordset first and to duplicates_
 * only once it is stored. setUpWindow must run before openList, which enables the buttons created
 * there. Before a delete, a rename or the closing, savePending stores an edit left open in another
 * cell. Database errors are shown in a message box and end the action, not the program.
 */
#include "admin/ui/BoundListDialog.h"

#include "core/Collection.h"
#include "core/Connections.h"
#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tv::admin::ui {

BoundListDialog::BoundListDialog(QWidget *parent, db::RecordsetModel *model, bool refusesTilde)
    : QDialog(parent), model_(model), refusesTilde_(refusesTilde)
{
    // The dialog takes ownership: Qt deletes the model together with it, so the caller must pass
    // one created with new and not delete it.
    model_->setParent(this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("DataGrid"));
    grid_ = new tv::ui::DataGrid(view_);
    // Lets eventFilter see the grid's keys before the table view handles them itself.
    view_->installEventFilter(this);
    if (refusesTilde_)
        tv::ui::refuseSeparatorsInCells(view_, tv::ui::Separators::Tilde);
    connect(grid_, &tv::ui::DataGrid::DblClick, this, [this] { doubleClicked(); });
    connect(model_, &db::RecordsetModel::errorOccurred, this,
            [](const QString &text) { tv::ui::MsgBoxPos(text, tv::ui::mb::Critical); });
}

void BoundListDialog::setUpWindow(const QString &name, const QString &title, const QString &heading,
                                  const QString &addText, const QString &deleteText, const QString &closeText,
                                  bool closeAccepts)
{
    setObjectName(name);
    setWindowTitle(title);
    Label1 = new QLabel(heading, this);
    auto button = [this](const char *objectName, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then press one of
        // them.
        b->setAutoDefault(false);
        return b;
    };
    cmdDelete = button("cmdDelete", deleteText);
    cmdAdd = button("cmdAdd", addText);
    cmdClose = button("cmdClose", closeText);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdClose);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(view_, 1);
    main->addLayout(buttons);
    resize(600, 360);
    tv::ui::plainTextLabels(this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    // Only the dialog's result code differs; accept and reject both end in done(), which stores
    // and closes the data.
    if (closeAccepts)
        connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    else
        connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool BoundListDialog::openList(const QString &table, const QString &sort,
                               std::vector<db::RecordsetModel::Column> columns, const QString &keyField,
                               const std::function<bool(int)> &writableFor)
{
    keyField_ = keyField;
    table_ = table;
    const core::Actor actor = core::loggedInActor();
    // A negative type is refused without asking writableFor.
    const bool writable = actor.type >= 0 && writableFor(actor.type);
    writable_ = writable;
    try {
        data_.setConnectionString(connectionString.isEmpty() ? core::ConnStrSys() : connectionString);
        data_.setRecordSource(table);
        data_.refresh();
        db::Recordset rs = data_.recordset();
        // Gives the recordset the same rule as its write check, before the model can edit through
        // it. A list opened for reading gets none; its model and buttons are switched off below.
        if (writable)
            rs.setWriteCheck(core::rightsWriteCheck(actor, writableFor));
        rs.setSort(sort);
        for (; !rs.eof(); rs.moveNext())
            duplicates_.add(rs.text(keyField));
        // The loop above leaves the recordset past its last row, so it goes back to the first
        // before the grid shows it. An empty list has no first row to go to.
        if (rs.recordCount() > 0)
            rs.moveFirst();
        model_->setRecordset(rs);
        model_->setColumns(std::move(columns));
        model_->setAllowUpdate(writable);
        grid_->setSourceModel(model_);
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    }
    cmdAdd->setEnabled(writable);
    cmdDelete->setEnabled(writable);
    return true;
}

QString BoundListDialog::askText(const QString &prompt, const QString &title, const QString &old) const
{
    // A list that refuses "~" refuses it already while it is typed; the
    // answer takes at most what the key column holds.
    std::optional<tv::ui::Separators> refused;
    if (refusesTilde_)
        refused = tv::ui::Separators::Tilde;
    const auto limit = db::limitOfTableColumn(table_, keyField_);
    // Without a known column length the question is asked with no limit; only the refusal of "~"
    // remains.
    if (!limit)
        return refusesTilde_ ? tv::ui::InputBox(prompt, title, old, tv::ui::Separators::Tilde)
                             : tv::ui::InputBox(prompt, title, old);
    // The box is named by the key column's caption.
    QString caption = keyField_;
    const int keyIndex = data_.recordset().fieldIndex(keyField_);
    // Runs from right to left without stopping, so the leftmost column showing the key gives the
    // caption: with columns 0 and 2 both bound to it, column 0 wins. If none shows it, the field
    // name stays.
    for (int c = model_->columnCount() - 1; c >= 0; --c)
        if (model_->fieldOfColumn(c) == keyIndex)
            caption = model_->headerData(c, Qt::Horizontal).toString().trimmed();
    return tv::ui::InputBox(prompt, title, old, tv::ui::TextLimit{*limit, caption}, refused);
}

bool BoundListDialog::refusedAnswer(const QString &answer) const
{
    return refusesTilde_ && tv::ui::refusedForSeparators(answer, tv::ui::Separators::Tilde);
}

bool BoundListDialog::mayWrite()
{
    // The add and delete keys reach their actions even while the buttons are disabled, so the
    // right is tested here again and the user is told why nothing happens.
    if (writable_)
        return true;
    tv::ui::MsgBoxPos(core::commands::rightsRefusedMessage(), tv::ui::mb::Information);
    return false;
}

QString BoundListDialog::askNewValue(const QString &prompt)
{
    const QString answer = askText(prompt, QStringLiteral("Přidat položku"), QString());
    if (answer.isEmpty() || refusedAnswer(answer))
        return {};
    // Asked before anything is written, so a taken value costs no database call. The comparison
    // ignores blanks at both ends, but the answer is returned as typed.
    if (duplicates_.contains(answer)) {
        tv::ui::MsgBoxPos(core::CheckDuplicateMessage(answer), tv::ui::mb::Information);
        return {};
    }
    return answer;
}

bool BoundListDialog::appendRow(const QList<QPair<QString, QVariant>> &values, const QString &keyValue)
{
    db::Recordset rs = data_.recordset();
    bool added = false;
    try {
        // Stores a pending edit of another row before the new one starts. If that fails, added is
        // still false and the handler knows that no new row was involved.
        rs.update();
        rs.addNew();
        added = true;
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        rs.update();
    } catch (const db::DbError &e) {
        // Drops the unfinished row or edit, so that the next update() does not try to store it
        // again.
        rs.cancelUpdate();
        // The new row stored, only not read back: it stays listed and its
        // value taken (a pending edit of another row takes nothing).
        if (added && e.failure() == db::Failure::StoredUnread)
            duplicates_.add(keyValue);
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    }
    duplicates_.add(keyValue);
    grid_->setRecordRow(rs.currentPosition());
    view_->setFocus();
    return true;
}

bool BoundListDialog::toCurrentRow()
{
    db::Recordset rs = data_.recordset();
    const int row = grid_->recordRow();
    // The grid can be without a current row, as in an empty list; then there is nothing to act on.
    if (row < 0 || row >= rs.recordCount())
        return false;
    // Grid rows and currentPosition count from 0, setAbsolutePosition from 1: grid row 0 becomes
    // position 1.
    if (rs.currentPosition() != row)
        rs.setAbsolutePosition(row + 1);
    return rs.hasCurrentRow();
}

void BoundListDialog::deleteCurrentRow(const QString &question, const QString &title)
{
    // The order matters: the right first, then the pending edit, and only then the move to the
    // grid's row. A pending edit that cannot be stored stops the delete before the question is
    // asked.
    if (!mayWrite() || !savePending() || !toCurrentRow())
        return;
    if (tv::ui::MsgBoxPos(question, tv::ui::mb::OKCancel | tv::ui::mb::Question, title) == tv::ui::vb::OK) {
        db::Recordset rs = data_.recordset();
        // Read before the delete, because afterwards the row no longer gives its key.
        const QString value = rs.text(keyField_);
        try {
            rs.deleteCurrent();
            // With deletedStayTaken_ set, a deleted value is still refused as a duplicate while
            // this dialog lives.
            if (!deletedStayTaken_)
                duplicates_.remove(value);
        } catch (const db::DbError &e) {
            tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        }
    }
    view_->setFocus();
}

void BoundListDialog::renameCurrentRow(const QString &prompt)
{
    // A list that is not writable ends this silently, while deleteCurrentRow shows a message
    // through mayWrite.
    if (!writable_ || !savePending() || !toCurrentRow())
        return;
    db::Recordset rs = data_.recordset();
    const QString old = rs.text(keyField_);
    const QString answer = askText(prompt, QStringLiteral("Editovat položku"), old);
    if (answer.isEmpty() || refusedAnswer(answer))
        return;
    // The old name is still listed at this point, so confirming it unchanged, or with added
    // blanks, counts as a duplicate. A change of case alone passes, because case counts.
    if (duplicates_.contains(answer)) {
        tv::ui::MsgBoxPos(core::CheckDuplicateMessage(answer), tv::ui::mb::Information);
        return;
    }
    try {
        rs.setValue(keyField_, answer);
        rs.update();
        duplicates_.rename(old, answer);
    } catch (const db::DbError &e) {
        rs.cancelUpdate();
        // Stored, only not read back: the new name is taken, the old free.
        if (e.failure() == db::Failure::StoredUnread)
            duplicates_.rename(old, answer);
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
    }
    view_->setFocus();
}

bool BoundListDialog::savePending()
{
    db::Recordset rs = data_.recordset();
    // A list that never opened has nothing pending, so closing the dialog can go on.
    if (!rs.isOpen())
        return true;
    try {
        rs.update();
        return true;
    } catch (const db::DbError &e) {
        // The refused edit is thrown away, so the row shows its stored values again and later
        // moves or the closing do not meet the same error.
        rs.cancelUpdate();
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    }
}

void BoundListDialog::done(int result)
{
    // An edit still open in the grid's cell editor goes to the recordset first.
    if (QWidget *editor = view_->indexWidget(view_->currentIndex())) {
        // commitData and closeEditor are protected slots of the view, so they are called by name.
        // Committing must come first, since closing the editor would lose the typed text.
        QMetaObject::invokeMethod(view_, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(view_, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // The result is ignored on purpose: a failed edit has been reported and dropped, and the
    // dialog closes all the same.
    savePending();
    try {
        data_.close();
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
    }
    QDialog::done(result);
}

bool BoundListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the table view does not act on it as well. Other keys go
    // on to the base class.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == addKey_) {
            grid_->setMarqueeStyle(tv::ui::DataGrid::HighlightRowRaiseCell);
            addClicked();
            return true;
        }
        if (key == Qt::Key_F8) {
            grid_->setMarqueeStyle(tv::ui::DataGrid::HighlightRowRaiseCell);
            deleteClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tv::admin::ui
