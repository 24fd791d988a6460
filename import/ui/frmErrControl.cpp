/*
 * Shows a list of error entries with two totals and prints them. Entries go from addEntries into
 * the nested Model, which keeps one joined ErrorEntries and reads a single entry when the view
 * asks for a row. Printing takes a copy of that list and hands its lines out one at a time.
 * showList runs the whole cycle in one call: create, fill, show modally. done() empties the list
 * and the totals, so whatever a caller wants from them it must read before the window closes.
 */
#include "import/ui/frmErrControl.h"

#include "import/ui/ImportWindowHelpers.h"
#include "platform/ui/LongListView.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QAbstractListModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <limits>
#include <optional>

namespace tv::import {

std::function<void(frmErrControl &)> frmErrControl::runModal;

// The entries as rows, each read when the list shows it.
class frmErrControl::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const ErrorEntries &entries() const { return entries_; }
    void add(const ErrorEntries &more)
    {
        // An empty addition must stop here: with nothing to add, the last row n - 1 would lie
        // before the first row n, a range beginInsertRows does not allow.
        if (more.isEmpty())
            return;
        const qint64 n = entries_.size();
        // The range is inclusive: 3 entries held and 2 added announce rows 3 to 4. It has to be
        // announced before entries_ changes.
        beginInsertRows({}, int(n), int(n + more.size() - 1));
        if (n == 0) {
            entries_ = more;
        } else {
            // A list of its own, so that the callers' lists stay as they are.
            ErrorEntries joined;
            joined.append(entries_);
            joined.append(more);
            entries_ = joined;
        }
        endInsertRows();
    }
    void clear()
    {
        beginResetModel();
        entries_ = ErrorEntries();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Entries have no children, so a valid parent has 0 rows. Qt counts rows in int, so a
        // longer list is cut off at the largest int instead of wrapping to a negative count.
        return parent.isValid() ? 0 : int(std::min<qint64>(entries_.size(), std::numeric_limits<int>::max()));
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // An exception must not travel through Qt's view code, so an entry that cannot be read
        // shows the error text in its own row.
        try {
            return entries_.at(index.row());
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }

private:
    ErrorEntries entries_;
};


frmErrControl::frmErrControl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrControl"));
    setWindowTitle(QStringLiteral("Error info"));
    resize(900, 520);
    auto *lay = new QGridLayout(this);
    model_ = new Model(this);
    list_ = new ui::LongListView(this);
    list_->setObjectName(QStringLiteral("ListBox"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setModel(model_);
    lay->addWidget(list_, 0, 0, 1, 6);
    lay->addWidget(newLabel(this, QStringLiteral("Label1"), QStringLiteral("Celkem, Kč")), 1, 0);
    lay->addWidget(newLabel(this, QStringLiteral("Label2"), QStringLiteral("MD:")), 1, 1);
    lblMD_ = newLabel(this, QStringLiteral("lblMD"));
    lay->addWidget(lblMD_, 1, 2);
    lay->addWidget(newLabel(this, QStringLiteral("Label3"), QStringLiteral("DAL:")), 1, 3);
    lblDal_ = newLabel(this, QStringLiteral("lblDal"));
    lay->addWidget(lblDal_, 1, 4);
    cmdPrint_ = new QPushButton(QStringLiteral("&Tisk"), this);
    cmdPrint_->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose_ = new QPushButton(QStringLiteral("&Konec"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    lay->addWidget(cmdPrint_, 2, 4);
    lay->addWidget(cmdClose_, 2, 5);
    lay->setRowStretch(0, 1);
    connect(cmdPrint_, &QPushButton::clicked, this, &frmErrControl::cmdPrint_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &frmErrControl::cmdClose_Click);
    tv::ui::plainTextLabels(this);
}

void frmErrControl::addEntries(const ErrorEntries &entries)
{
    model_->add(entries);
}

void frmErrControl::addEntries(const QStringList &entries)
{
    if (!entries.isEmpty())
        model_->add(ErrorEntries::of(entries));
}

QStringList frmErrControl::entries() const
{
    return model_->entries().all();
}

void frmErrControl::setTotals(const QString &md, const QString &dal)
{
    lblMD_->setText(md);
    lblDal_->setText(dal);
}

void frmErrControl::cmdPrint_Click()
{
    ui::TextPrintJob job;
    job.title = NazevSestavy;
    job.fontFamily = QStringLiteral("Courier New");
    job.lines << ui::PrintLine{{}, 10, true} << ui::PrintLine{NazevSestavy, 10, true}
              << ui::PrintLine{{}, 10, true};
    // The entries one after another, read as the printer takes them.
    const ErrorEntries entries = model_->entries();
    // The lambda owns its copy of the entries and the counter next, hence mutable. Each call gives
    // one entry and moves on; nullopt after the last one ends the printout.
    job.more = [entries, next = qint64(0)]() mutable -> std::optional<ui::PrintLine> {
        if (next >= entries.size())
            return std::nullopt;
        return ui::PrintLine{entries.at(next++), 8, false};
    };
    {
        // The block ends the hourglass before the message box below appears, and also when print
        // returns false.
        ui::HourglassGuard hourglass;
        if (!ui::service().print(job))
            return;
    }
    ui::MsgBoxPos(QStringLiteral("Printer file complete "), ui::mb::OKOnly);
}

void frmErrControl::clearAll()
{
    model_->clear();
    setTotals({}, {});
}

void frmErrControl::cmdClose_Click()
{
    close();
}

// Every way of closing (Konec, Escape, the close box) ends here.
void frmErrControl::done(int r)
{
    clearAll();
    QDialog::done(r);
}

void frmErrControl::showList(QWidget *parent, const QString &title, const ErrorEntries &entries,
                             const QString &md, const QString &dal)
{
    frmErrControl w(parent);
    w.NazevSestavy = title;
    w.addEntries(entries);
    w.setTotals(md, dal);
    if (runModal)
        runModal(w);
    else
        w.exec();
}

} // namespace tv::import
