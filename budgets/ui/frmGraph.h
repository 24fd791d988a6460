// "Graf": the chart of up to ten grants picked from the grants list (plan,
// granted, drawn, balance) or of the account groups of the current grant
// (balance, drawn, budget). The window reads and never writes.
#pragma once

#include "budgets/ChartSeries.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <QSet>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

class QChart;
class QChartView;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FlexGrid;
}
namespace tipmora {
class TipmoraCmd;
}

namespace tv::budgets::ui {

class frmGraph : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString NameArchiv MEMBER NameArchiv)
public:
    explicit frmGraph(QWidget *parent = nullptr);
    ~frmGraph() override;

    QString NameArchiv;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    // Opens the grants the user may see and the account groups; a database
    // error becomes a message and false.
    bool load();

    // Commands and events (public for the window's tests).
    void toggleCurrentGrant();
    void CmdRefresh_Click();
    void cmdClear_Click();
    void cmdTyp_Click();
    void switchTab(int index);
    void helpClick();

    // What the chart shows now: rows of values per series, and row labels.
    QList<QList<double>> chartValues() const { return shownValues_; }
    QStringList chartLabels() const { return shownLabels_; }
    ChartType chartType() const { return type_; }
    int groupCount() const { return groupCount_; }

    db::Recordset grants() const { return grants_; }
    db::Recordset groupRows() const { return groups_; }
    tv::ui::DataGrid &grantGrid() const { return *grantGrid_; }
    tv::ui::FlexGrid &pickGrid() const { return *flex_; }
    QTabBar *tabStrip() const { return tabs_; }
    QChartView *chartView() const { return chartView_; }
    QPushButton *button(const QString &name) const;
    QLabel *label(const QString &name) const;
    QLineEdit *txtGrant() const { return txtGrant_; }
    tipmora::TipmoraCmd *helpButton() const { return TipmoraCmd1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *e) override;

private:
    void buildUi();
    void buildLegend();
    void SetupGrantGrid();
    void showPickRow(int row);
    void DrawGrantChart();
    void SelectGrantGroups(const QString &grant);
    void FillGroupSeries();
    void SetChartLabels(int mode);
    void grantRowChanged();
    void syncMarks();
    void draw();
    bool groupsView() const;
    bool hasGrants() const { return grants_.isOpen() && grants_.recordCount() > 0; }
    QList<GroupAmounts> currentGroupAmounts() const;
    void showError(const QString &text);

    db::Connection conn_;
    db::Recordset grants_;
    db::Recordset groups_;
    int groupCount_ = 0;
    GrantPicks picks_;
    QSet<int> marks_;
    QList<QList<double>> shownValues_;
    QStringList shownLabels_;
    QList<bool> shownRows_; // the rows that hold a grant or a group
    ChartType type_ = ChartType::Line2D;
    bool LabelsBusy = false;
    QTabBar *tabs_ = nullptr;
    db::RecordsetModel *grantModel_ = nullptr;
    db::RecordsetModel *groupModel_ = nullptr;
    tv::ui::DataGrid *grantGrid_ = nullptr;
    tv::ui::DataGrid *groupGrid_ = nullptr;
    tv::ui::FlexGrid *flex_ = nullptr;
    QChartView *chartView_ = nullptr;
    QLineEdit *txtGrant_ = nullptr;
    tipmora::TipmoraCmd *TipmoraCmd1 = nullptr;
};

} // namespace tv::budgets::ui
