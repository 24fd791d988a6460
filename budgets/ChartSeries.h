// The chart of grants and account groups as data: the grid rows of the
// chosen grants, the series matrices, the row labels and the cycle of chart
// types. The window only draws what these give. An amount beyond range
// throws core::AmountError.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tv::budgets {

// The value of an amount text in the chart: the leading number, blanks
// skipped, "." as the decimal point, so the decimal comma ends it (whole
// units): "1 234,56" -> 1234, "-5,00" -> -5, "" -> 0.
double chartNumber(const QString &text);

// The GrantyPlan columns of one grant (NULL = nullopt).
struct GrantAmounts {
    QString grant;                     // _Grant, trimmed
    std::optional<QString> castka1;    // planned budget
    std::optional<QString> poskytnute; // granted budget
    std::optional<QString> castka3;    // the grant's balance
};

// Columns 1..5 of a grid row: grant, planned, granted, " " + drawn, balance.
// Drawn = Castka1 - Castka3, balance = Castka3 (NULL counts 0 and shows empty
// in the planned and granted columns).
using GrantGridRow = std::array<QString, 5>;
GrantGridRow grantGridRow(const GrantAmounts &g);

// The ten rows of the selected-grants grid; an empty grant cell is a free row.
class GrantPicks {
public:
    static constexpr int Rows = 10;

    enum class Outcome { Added, Removed, Full };
    // Takes the grant out when a row holds its grant and drawn amount, else
    // puts it into the first free row; Full when all ten are taken.
    // `row` receives the index (0..9) of the row written or emptied.
    Outcome toggle(const GrantAmounts &g, int *row = nullptr);
    void clear();

    const GrantGridRow &row(int index) const { return rows_[size_t(index)]; }
    bool isFree(int index) const;

    // 10 rows x 4 series: 1 balance, 2 drawn, 3 granted, 4 planned; empty
    // or negative cells count 0.
    QList<std::array<double, 4>> GrantSeries() const;
    // Row labels: the grant of each row.
    QStringList labels() const;

private:
    std::array<GrantGridRow, Rows> rows_{};
};

// One SkupUctuGrant row of the current grant.
struct GroupAmounts {
    QString nazev;
    QString plan;    // Castka_plan
    QString cerpani; // Castka_cerpani
    QString zustatek;
};

// `count` rows x 3 series: 1 balance, 2 drawn (both 0 when negative),
// 3 budget (negative kept); rows past the group rows are 0.
QList<std::array<double, 3>> groupSeries(const QList<GroupAmounts> &groups, int count);
// `count` labels: the first `width` characters of each group's name, then
// empty labels.
QStringList groupLabels(const QList<GroupAmounts> &groups, int count, int width);

// Chart types in the order of the type button.
enum class ChartType { Line2D, Combination3D, Combination2D, Other };
struct ChartGeometry {
    ChartType type;
    int widthTwips;
    int heightTwips;
    int leftTwips;
    bool label1Visible;
};
// The next type with its size; nullopt for a type outside the cycle.
std::optional<ChartGeometry> nextChartType(ChartType current);

} // namespace tv::budgets
