/*
 * Lets the user edit, for each field of an import file, its name and its column position, and
 * keeps them as a definition described by a DefinitionLayout. load fills the boxes from the stored
 * definition, save writes them back when they differ, and done saves on the way out. A sample file
 * can fill the positions instead: its header line is matched against the names and the outcome is
 * saved at once. The two derived windows differ only in their layout and object name.
 */
#include "import/ui/frmDefinFields.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "import/ImportRights.h"
#include "import/PostingsStore.h"
#include "import/ui/ImportWindowHelpers.h"
#include "import/ui/WindowProgress.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tv::import {

namespace {

bool mayEdit()
{
    return userTypeImports(core::globals().UserType);
}

} // namespace

// Builds one grid row per layout row, below the headings in grid row 0. names_ and positions_ are
// filled in step with layout_.rows, so an index means the same field in all three; load, save and
// the header matching rely on that.
ColumnDefinitionWindow::ColumnDefinitionWindow(const DefinitionLayout &layout, const QString &name,
                                               QWidget *parent)
    : QDialog(parent), layout_(layout)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pozice pole v souboře při importu"));
    auto *lay = new QGridLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Název pole"), this), 0, 1);
    lay->addWidget(new QLabel(QStringLiteral("Pozice TAB"), this), 0, 2);
    validation_ = new ui::FieldValidation(this);
    for (int i = 0; i < layout_.rows.size(); ++i) {
        lay->addWidget(new QLabel(layout_.rows[i].label, this), i + 1, 0);
        auto *nameBox = new QLineEdit(this);
        nameBox->setObjectName(QStringLiteral("txtName(%1)").arg(i));
        auto *posBox = new QLineEdit(this);
        posBox->setObjectName(QStringLiteral("txtCod(%1)").arg(i));
        // Only the position boxes are watched, so select on focus and Enter as TAB do not apply to
        // the name boxes.
        posBox->installEventFilter(this);
        lay->addWidget(nameBox, i + 1, 1);
        lay->addWidget(posBox, i + 1, 2);
        names_ << nameBox;
        positions_ << posBox;
        // The validator holds its box by value, since the loop variable is gone when it runs. It
        // shows the message itself and returns false to refuse the text.
        validation_->setValidator(posBox, [posBox] {
            if (positionTextAccepted(posBox->text()))
                return true;
            ui::MsgBoxPos(QStringLiteral("Špatný formát čísla sloupce."), ui::mb::OKOnly);
            return false;
        });
    }
    cmdFile_ = new QPushButton(this);
    cmdFile_->setObjectName(QStringLiteral("cmdFile"));
    cmdFile_->setIcon(ui::pictureButtonIcon(style()->standardIcon(QStyle::SP_DialogOpenButton)));
    cmdFile_->setToolTip(layout_.sampleTip);
    cmdFile_->setAutoDefault(false);
    cmdClose_ = new QPushButton(QStringLiteral("&Ok"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setToolTip(QStringLiteral("Exit"));
    cmdClose_->setAutoDefault(false);
    // With 9 fields the boxes fill grid rows 1 to 9 and the buttons go to row 10.
    const int last = int(layout_.rows.size()) + 1;
    lay->addWidget(cmdFile_, last, 1, Qt::AlignLeft);
    lay->addWidget(cmdClose_, last, 2);
    connect(cmdFile_, &QPushButton::clicked, this, &ColumnDefinitionWindow::ChooseSampleFile);
    // accept ends in done, so this button saves through the same path as closing the window any
    // other way.
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
    tv::ui::plainTextLabels(this);
}

void ColumnDefinitionWindow::load()
{
    // The right found here decides for the window's life whether the boxes can be edited and
    // whether done saves; save asks again before it writes.
    editable_ = mayEdit();
    const QStringList positions = readPositions(layout_);
    const QStringList names = readNames(layout_);
    for (int i = 0; i < positions_.size(); ++i) {
        // A stored list shorter than the layout gives empty boxes for the missing fields, as value
        // returns an empty string past the end.
        positions_[i]->setText(positions.value(i));
        names_[i]->setText(names.value(i));
        positions_[i]->setReadOnly(!editable_);
        names_[i]->setReadOnly(!editable_);
    }
    cmdFile_->setEnabled(editable_);
    ui::setHourglass(false);
}

QStringList ColumnDefinitionWindow::texts(const QList<QLineEdit *> &boxes) const
{
    QStringList out;
    for (const QLineEdit *b : boxes)
        out << b->text();
    return out;
}

bool ColumnDefinitionWindow::save()
{
    const QStringList positions = texts(positions_);
    const QStringList names = texts(names_);
    // Unchanged boxes count as saved, without a rights check or a write, so merely opening and
    // closing the window leaves the file alone.
    if (positions == readPositions(layout_) && names == readNames(layout_))
        return true; // nothing to write
    // The definitions are a file: the right is read again right before it is written.
    QString error;
    try {
        // An empty text means the right still holds. A database failure during the question is
        // treated as a refusal, so the file is not written when the right cannot be confirmed.
        error = core::recheckRightNow(core::ConnStrSys(), core::loggedInActor(), userTypeImports);
    } catch (const db::DbError &e) {
        error = e.text();
    }
    if (error.isEmpty())
        error = writeDefinitions(layout_, positions, names);
    if (error.isEmpty())
        return true;
    ui::MsgBoxPos(error, ui::mb::Exclamation);
    return false;
}

void ColumnDefinitionWindow::ChooseSampleFile()
{
    // For a window loaded read-only this returns silently; otherwise checkImportRights tests the
    // user type again and shows the message itself.
    if (!editable_ || !checkImportRights())
        return;
    const QString name = chooseImportFile();
    // A cancelled dialog answers with its pattern, which must not be opened as a file name.
    if (name.trimmed().isEmpty() || name == QLatin1String("*.txt") || name == kAllImportFiles)
        return;
    ReadHeaderPositions(name);
}

void ColumnDefinitionWindow::ReadHeaderPositions(const QString &fileName)
{
    const core::ImportHeaderRead read = core::readImportHeaderLine(fileName);
    if (!read.line) {
        ui::MsgBoxPos(read.message, ui::mb::Exclamation);
        return;
    }
    const QString item = firstHeaderItem(*read.line);
    // A header line without a usable item changes no box and gives no message.
    if (item.isEmpty())
        return;
    // The current positions go in along with the names, so that fields not found in the header can
    // be handled as keepUnfound says.
    const QStringList positions = headerPositions(item, texts(names_), texts(positions_), layout_.keepUnfound);
    for (int i = 0; i < positions_.size(); ++i)
        positions_[i]->setText(positions.value(i));
    // Saved at once rather than on closing. If the write fails, the new positions stay in the
    // boxes and done tries again.
    save();
}

bool ColumnDefinitionWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && positions_.contains(box)) {
        if (event->type() == QEvent::FocusIn) {
            // Queued so that it runs after the event that gave the focus: a mouse press would
            // otherwise place the cursor and drop the selection.
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // As TAB: the box is checked before the focus moves on.
                if (validation_->validateCurrent())
                    focusNextChild();
                // The key is consumed even when the box was refused, so Enter reaches neither the
                // line edit nor the dialog.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing ends here: a refused position keeps the window open;
// otherwise what the boxes hold is saved.
void ColumnDefinitionWindow::done(int r)
{
    // A user who may not edit closes the window without validation or a write.
    if (editable_) {
        if (!validation_->validateCurrent())
            return;
        // The result is not used: after a failed write the user has seen the message, and the
        // window closes all the same.
        save();
    }
    QDialog::done(r);
}

DefinFieldsExport::DefinFieldsExport(QWidget *parent)
    : ColumnDefinitionWindow(postingsDefinition(), QStringLiteral("DefinFieldsExport"), parent)
{
}

frmDefinFieldsExp::frmDefinFieldsExp(QWidget *parent)
    : ColumnDefinitionWindow(budgetDefinition(), QStringLiteral("frmDefinFieldsExp"), parent)
{
}

} // namespace tv::import
