// The store window's ordered-goods reports and its pickers: the calendar
// for the two date boxes, the supplier register and the help lists.
#include "store/ui/frmREDORE.h"

#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "core/commands/ui/frmKalendar.h"
#include "documents/HtmlDocument.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"
#include "store/OrderedReport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace tv::store::ui {

// Empty until a supplier register is plugged in, and cmdFirmy_Click() does nothing while it is. It
// returns true for a choice and fills the two texts, firm first.
std::function<bool(QString &, QString &)> frmREDORE::chooseSupplier;

QString frmREDORE::GetNazevHtmlSoub() const
{
    // A folder set on the window goes before the one from the settings. It is created on demand,
    // with its parents.
    const QString folder = reportFolder.isEmpty() ? core::GetZadankySaveDir() : reportFolder;
    QDir().mkpath(folder);
    return orderedReportPath(folder, OpenFile);
}

// Writes the report and shows it. The path is worked out once, so the file shown is the file
// written, and a failed write shows no report.
void frmREDORE::writeReport(const QString &head, const QStringList &searchLists)
{
    const QString path = GetNazevHtmlSoub();
    Outcome written;
    // Errors are carried out of the block and told after it, when the hourglass guard has ended,
    // so that no message box opens under the wait cursor.
    std::optional<db::DbError> dbError;
    {
        tv::ui::HourglassGuard hourglass;
        try {
            written = writeOrderedReport(connectionString, path, head, searchLists);
        } catch (const db::DbError &e) {
            dbError = e;
        } catch (const documents::DocumentError &e) {
            written = Outcome::refused(e.text());
        }
    }
    if (dbError) {
        sayDbError(*dbError);
        return;
    }
    if (!written.ok) {
        say(written.message);
        return;
    }
    showReport(path);
}

// Reports on what the four text boxes describe, with the year of Combo5 in the heading. An archive
// without orders ends it silently.
void frmREDORE::cmdOrder_Click()
{
    try {
        // The guard lives in the try block, so it has ended before the error is told or
        // writeReport() sets its own.
        tv::ui::HourglassGuard hourglass;
        if (!archiveHasOrders(connectionString))
            return;
    } catch (const db::DbError &e) {
        sayDbError(e);
        return;
    }
    writeReport(orderedReportHead(OpenFile, Combo5->currentText()),
                {orderedSearchList(Text4->text(), Text8->text(), Text5->text(), Text7->text())});
}

void frmREDORE::cmdPolozkaObjedn_Click()
{
    if (!items().isOpen() || !items().hasCurrentRow())
        return;
    // The four texts are copied from the cells before the question, so the question and the report
    // speak of the same item.
    const QString name = core::trimBlanks(cellText(ColNazev));
    const QString katal = core::trimBlanks(cellText(ColKatal));
    const QString zkatalog = core::trimBlanks(cellText(ColZkatalog));
    const QString mira = core::trimBlanks(cellText(ColMira));
    if (ask(QStringLiteral("Opravdu si přejete vytvořit tiskovou sestavu pro položku: ") + katal + QStringLiteral("- ")
                + name + QLatin1Char('?'),
            QString())
        != tv::ui::vb::OK)
        return;
    try {
        tv::ui::HourglassGuard hourglass;
        const auto year = yearRange(Combo2->currentText());
        // The year is tested first: without a readable one in Combo2 the archive is not asked and
        // no report is made.
        if (!year || !archiveHasOrders(connectionString, year))
            return;
    } catch (const db::DbError &e) {
        sayDbError(e);
        return;
    }
    writeReport(orderedReportHead(archiveReportStoreName(Label1->text()), std::nullopt),
                {orderedSearchList(name, katal, zkatalog, mira)});
}

// Covers the whole store in table_, whatever row or selection the grid has, so it needs no current
// row.
void frmREDORE::cmdArchObjedn_Click()
{
    if (ask(QStringLiteral("Opravdu si přejete vytvořit tiskovou sestavu všeho, co bylo objednáno na skladě?"), QString())
        != tv::ui::vb::OK)
        return;
    QStringList lists;
    try {
        tv::ui::HourglassGuard hourglass;
        lists = storeSearchLists(connectionString, table_);
    } catch (const db::DbError &e) {
        sayDbError(e);
        return;
    }
    writeReport(orderedReportHead(archiveReportStoreName(Label1->text()), std::nullopt), lists);
}

void frmREDORE::pickDate(QLineEdit *box)
{
    // An unreadable date and an empty box both come out as null here, and the calendar then gets
    // no starting date.
    const QString start = dateBoxValue(box->text()).value_or(QVariant()).isNull() ? QString() : core::trimBlanks(box->text());
    // Raised just before the window opens a dialog of its own. It is not lowered here, and methods
    // that open several dialogs raise it again for each.
    ownDialog_ = true;
    const QString chosen = core::commands::ui::frmKalendar::pick(start, this);
    // Closed without a choice: the box stays as it was.
    if (chosen != core::commands::ui::frmKalendar::cancelledText())
        box->setText(chosen);
}

void frmREDORE::cmdKalendar_Click()
{
    pickDate(Text3);
}

void frmREDORE::cmdKalendar2_Click()
{
    pickDate(txtDatVyd);
}

// The answers go into local texts first, so the two boxes keep their contents when the register is
// closed without a choice.
void frmREDORE::cmdFirmy_Click()
{
    if (!items().isOpen() || !items().hasCurrentRow() || !chooseSupplier)
        return;
    QString firma;
    QString zkatalog;
    ownDialog_ = true;
    if (chooseSupplier(firma, zkatalog)) {
        Text2->setText(firma);
        Text8->setText(zkatalog);
    }
}

} // namespace tv::store::ui
