// frmGranty: building the window's controls (grids, summary panels, the
// command bar, the hidden level frame and the help button).
#include "grants/drawing/ui/frmGranty.h"

#include "core/Castka.h"
#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "documents/ui/frmSysPageSetup.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UiService.h"
#include "tipmora/TipmoraCmd.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace tv::grants {

void frmGranty::buildUi()
{
    auto *lay = new QGridLayout(this);
    auto addLabel = [&](const QString &name, const QString &text, int r, int c, int span = 1) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        lay->addWidget(l, r, c, 1, span);
        return l;
    };
    auto addBox = [&](int index, int r, int c) {
        auto *e = new QLineEdit(QStringLiteral("0,00"), this);
        e->setObjectName(QStringLiteral("txtCelkem(%1)").arg(index));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        txtCelkem_[index] = e;
        lay->addWidget(e, r, c);
    };
    auto addButton = [&](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };

    addLabel("Label23", "Seznam GRANTu", 0, 0)->setStyleSheet("color: rgb(128,0,0)");
    addLabel("Label6", "Aktualizace za období od", 1, 0);
    addLabel("lblDatOd", "", 1, 1);
    addLabel("lblDatDo", "", 1, 2);
    addLabel("Label37", "Čerpání dle skupin účtů ", 0, 4);
    addLabel("Label11", "GRANT   -", 1, 4);
    addLabel("lblName2", "", 1, 5);
    addLabel("Label5", "", 1, 6);
    addLabel("Label13", "Skupina          -", 2, 4);
    addLabel("Label10", "", 2, 5);
    addLabel("Label9", "", 2, 6);

    auto *grantView = new QTableView(this);
    grantView->setObjectName(QStringLiteral("DataGridGr"));
    grantGrid_ = new ui::DataGrid(grantView);
    grantModel_ = new db::RecordsetModel(this);
    lay->addWidget(grantView, 3, 0, 1, 4);
    auto *groupView = new QTableView(this);
    groupView->setObjectName(QStringLiteral("DataGrid(5)"));
    groupGrid_ = new ui::DataGrid(groupView);
    groupModel_ = new db::RecordsetModel(this);
    lay->addWidget(groupView, 3, 4, 1, 4);

    addLabel("lblName", "", 4, 0, 4);
    addLabel("Label8", "Celkem, Kč", 5, 0);
    addBox(8, 5, 1);
    addBox(9, 5, 2);
    addBox(4, 5, 3);
    addLabel("Label22", "Celkem,  Kč", 4, 4);
    addBox(5, 4, 5);
    addBox(6, 4, 6);
    addBox(7, 4, 7);

    auto *flexTable = new QTableWidget(this);
    flexTable->setObjectName(QStringLiteral("MSFlexGrid1"));
    flex_ = new ui::FlexGrid(flexTable);
    flex_->setRows(2);
    flex_->setCols(4);
    lay->addWidget(flexTable, 6, 0, 2, 4);

    // "Za GRANT:" and " Za účet:" panels.
    const char *grantPanel[][2] = {{"Label30", "GRANT"}, {"Label32", "Rozpočet"}, {"Label27", "Čerpání"},
                                   {"Label35", "Zůstatek fakt"}, {"Label33", "Poskytnuté"}, {"Label34", "Rozdil,"}};
    const char *groupPanel[][2] = {{"Label29", "Skupina"}, {"label18", "Rozpočet"}, {"Label19", "Čerpání"},
                                   {"Label20", "Zůstatek"}, {"Label21", "Zůstatek %"}};
    int r = 5;
    for (const auto &p : grantPanel) {
        addLabel(QString(p[0]) + "_caption", QString::fromUtf8(p[1]), r, 4);
        addLabel(p[0], "0,00", r++, 5);
    }
    r = 5;
    for (const auto &p : groupPanel) {
        addLabel(QString(p[0]) + "_caption", QString::fromUtf8(p[1]), r, 6);
        addLabel(p[0], "0,00", r++, 7);
    }

    auto *bar = new QHBoxLayout;
    auto *text1 = new QLineEdit(QStringLiteral("0"), this);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setReadOnly(true);
    text1->setMaximumWidth(60);
    bar->addWidget(text1);
    const struct { const char *name, *text, *tip; } buttons[] = {
        {"cmdGraf", "Graf", "Graf"},
        {"cmdPageSetup", "Stránka", "Nastavení tiskové stránky"},
        {"cmdPrint", "Tisk", "Tisk seznamu GRANTu"},
        {"cmdActual", "Přepočet všech GRANTu", ""},
        {"cmdStredisko", "Středisko", "Počateční částky za STŘEDISKO"},
        {"cmdPocatCastky", "Rozpočet", "Seznám rozpočtových částek"},
        {"cmdFind", "Najit", "Find"},
        {"cmdClose", "Zavřít", "Exit"},
        {"cmdRefresh", "Aktualizace", "Aktualizace skupiny"},
        {"cmdTiskSkupUctu", "Tisk skupin", "Tisk všech skupin účtů"},
        {"cmdPictTablList(4)", "MD/DAL", "Položký MD/DAL"},
        {"cmdPictTablList(5)", "MD/DAL skupiny", "Položký MD/DAL"},
    };
    for (const auto &b : buttons)
        bar->addWidget(addButton(b.name, QString::fromUtf8(b.text), QString::fromUtf8(b.tip)));
    lay->addLayout(bar, 12, 0, 1, 8);

    // Commands that open windows of later parts of the program stay disabled
    // until those windows exist.
    for (const char *name : {"cmdPrint", "cmdTiskSkupUctu"})
        button(name)->setEnabled(false);
    button("cmdGraf")->setEnabled(core::commands::ui::isWindowRegistered(QStringLiteral("frmGraph")));
    button("cmdStredisko")->setEnabled(core::commands::ui::isWindowRegistered(QStringLiteral("frmStredisko")));
    connect(button("cmdGraf"), &QPushButton::clicked, this, &frmGranty::cmdGraf_Click);
    connect(button("cmdStredisko"), &QPushButton::clicked, this, &frmGranty::cmdStredisko_Click);

    connect(button("cmdClose"), &QPushButton::clicked, this, &QDialog::reject);
    connect(button("cmdPageSetup"), &QPushButton::clicked, this,
            [this] { documents::ui::frmSysPageSetup::showPageSetup(this); });
    connect(button("cmdFind"), &QPushButton::clicked, this, &frmGranty::cmdFind_Click);
    connect(button("cmdRefresh"), &QPushButton::clicked, this, &frmGranty::cmdRefresh_Click);
    connect(button("cmdActual"), &QPushButton::clicked, this, &frmGranty::cmdActual_Click);
    connect(button("cmdPocatCastky"), &QPushButton::clicked, this, &frmGranty::cmdPocatCastky_Click);
    connect(button("cmdPictTablList(4)"), &QPushButton::clicked, this, [this] { cmdPictTablList_Click(4); });
    connect(button("cmdPictTablList(5)"), &QPushButton::clicked, this, [this] { cmdPictTablList_Click(5); });

    connect(grantGrid_, &ui::DataGrid::RowColChange, this, [this](int, int) { grantRowChanged(); });
    connect(grantGrid_, &ui::DataGrid::HeadClick, this, &frmGranty::grantHeadClick);
    connect(grantGrid_, &ui::DataGrid::KeyDown, this, [this](int &key, int) {
        if (key == 13)
            storeGrantAmount(grantGrid_->col(), grantGrid_->text());
        else if (key == 118)
            cmdFind_Click();
    });
    connect(groupGrid_, &ui::DataGrid::RowColChange, this, [this](int, int) { groupRowChanged(); });
    connect(groupGrid_, &ui::DataGrid::KeyDown, this, [this](int &key, int shift) { groupKeyDown(key, shift); });
    connect(groupGrid_, &ui::DataGrid::HeadClick, this, &frmGranty::groupHeadClick);
    connect(groupGrid_, &ui::DataGrid::Click, this, &frmGranty::ClearSelection);
    connect(groupGrid_, &ui::DataGrid::DblClick, this, &frmGranty::groupDblClick);
    connect(groupModel_, &db::RecordsetModel::errorOccurred, this,
            [](const QString &text) { ui::MsgBoxPos(text, 48, QString()); });
    connect(grantModel_, &db::RecordsetModel::errorOccurred, this,
            [](const QString &text) { ui::MsgBoxPos(text, 48, QString()); });
    buildHiddenControls();
    resize(1000, 640);
}

void frmGranty::buildHiddenControls()
{
    // Frame1 is never shown: the account levels' path captions and totals.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->hide();
    auto *lay = new QGridLayout(frame);
    const char *const captions[] = {"Label1", "Label2", "Label3", "Label7"};
    for (int k = 0; k < 4; ++k) {
        auto *path = new QLabel(frame);
        path->setObjectName(QStringLiteral("Label(%1)").arg(k));
        lay->addWidget(path, 2 * k, 0, 1, 2);
        auto *caption = new QLabel(k == 3 ? QStringLiteral("Celkem čerpání, Kč :") : QStringLiteral("Celkem, Kč :"), frame);
        caption->setObjectName(QString::fromLatin1(captions[k]));
        lay->addWidget(caption, 2 * k + 1, 0);
        auto *box = new QLineEdit(QStringLiteral("0,00"), frame);
        box->setObjectName(QStringLiteral("txtCelkem(%1)").arg(k));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        txtCelkem_[k] = box;
        lay->addWidget(box, 2 * k + 1, 1);
    }
    // The help button is hidden by the window's design.
    TipmoraCmd1 = new tipmora::TipmoraCmd(this);
    TipmoraCmd1->setObjectName(QStringLiteral("TipmoraCmd1"));
    TipmoraCmd1->hide();
}

} // namespace tv::grants
