#include "import/ui/frmErrControl.h"

#include "import/ui/ImportWindowHelpers.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace tv::import {

std::function<void(frmErrControl &)> frmErrControl::runModal;


frmErrControl::frmErrControl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrControl"));
    setWindowTitle(QStringLiteral("Error info"));
    resize(900, 520);
    auto *lay = new QGridLayout(this);
    model_ = new QStringListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("ListBox"));
    list_->setModel(model_);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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

void frmErrControl::addEntries(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    if (model_->rowCount() == 0) {
        model_->setStringList(entries);
        return;
    }
    model_->setStringList(model_->stringList() + entries);
}

QStringList frmErrControl::entries() const
{
    return model_->stringList();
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
    const QStringList items = model_->stringList();
    job.lines.reserve(job.lines.size() + items.size());
    for (const QString &e : items)
        job.lines << ui::PrintLine{e, 8, false};
    {
        ui::HourglassGuard hourglass;
        if (!ui::service().print(job))
            return;
    }
    ui::MsgBoxPos(QStringLiteral("Printer file complete "), ui::mb::OKOnly);
}

void frmErrControl::clearAll()
{
    model_->setStringList({});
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

void frmErrControl::showList(QWidget *parent, const QString &title, const QStringList &entries,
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
