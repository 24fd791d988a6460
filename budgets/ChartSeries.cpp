// The chart of grants and account groups as data.
#include "budgets/ChartSeries.h"

#include "core/Castka.h"
#include "core/VbNumber.h"

#include <algorithm>

namespace tv::budgets {

using core::Castka;

double chartNumber(const QString &text)
{
    return core::Val(text);
}

GrantGridRow grantGridRow(const GrantAmounts &g)
{
    // Castka1 1 000,00 with Castka3 400,00 gives a drawn cell of " 600,00"; code that compares
    // this cell has to trim its leading blank, as toggle does.
    const Castka plan = Castka::parse(g.castka1.value_or(QString()));
    const Castka balance = Castka::parse(g.castka3.value_or(QString()));
    return {g.grant, g.castka1.value_or(QString()).trimmed(), g.poskytnute.value_or(QString()).trimmed(),
            u' ' + (plan - balance).text(), balance.text()};
}

bool GrantPicks::isFree(int index) const
{
    return rows_[size_t(index)][0].trimmed().isEmpty();
}

GrantPicks::Outcome GrantPicks::toggle(const GrantAmounts &g, int *row)
{
    const GrantGridRow r = grantGridRow(g);
    // The whole grid is searched for a match before a free row is looked for, because a removal
    // can leave a free row above the match, and the grant would then be entered twice. A grant
    // whose drawn amount has changed since it was picked matches no row and takes a second one.
    for (int i = 0; i < Rows; ++i) {
        const GrantGridRow &cur = rows_[size_t(i)];
        if (cur[0].trimmed() == r[0] && cur[3].trimmed() == r[3].trimmed()) {
            rows_[size_t(i)] = {};
            if (row)
                *row = i;
            return Outcome::Removed;
        }
    }
    for (int i = 0; i < Rows; ++i) {
        if (isFree(i)) {
            rows_[size_t(i)] = r;
            if (row)
                *row = i;
            return Outcome::Added;
        }
    }
    // `row` stays unwritten here, so its value counts only after Added or Removed.
    return Outcome::Full;
}

void GrantPicks::clear()
{
    rows_ = {};
}

QList<std::array<double, 4>> GrantPicks::GrantSeries() const
{
    auto value = [](const QString &cell) {
        const double v = chartNumber(cell);
        return cell.isEmpty() || v < 0 ? 0.0 : v;
    };
    QList<std::array<double, 4>> out;
    // Free rows are kept as four zeros, so row i here belongs to entry i of labels(). A balance
    // above the plan, such as 150,00 against 100,00, makes the drawn amount -50,00, which is
    // charted as 0.
    for (const GrantGridRow &r : rows_)
        out.append({value(r[4]), value(r[3]), value(r[2]), value(r[1])});
    return out;
}

QStringList GrantPicks::labels() const
{
    QStringList out;
    for (const GrantGridRow &r : rows_)
        out << r[0];
    return out;
}

QList<std::array<double, 3>> groupSeries(const QList<GroupAmounts> &groups, int count)
{
    QList<std::array<double, 3>> out;
    for (int i = 0; i < count; ++i) {
        // Pads a short list so that the matrix has `count` rows however few groups the grant has;
        // groups past `count` are dropped.
        if (i >= groups.size()) {
            out.append({0, 0, 0});
            continue;
        }
        const GroupAmounts &g = groups[i];
        out.append({std::max(0.0, chartNumber(g.zustatek)), std::max(0.0, chartNumber(g.cerpani)),
                    chartNumber(g.plan)});
    }
    return out;
}

QStringList groupLabels(const QList<GroupAmounts> &groups, int count, int width)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << (i < groups.size() ? groups[i].nazev.left(width) : QString());
    return out;
}

std::optional<ChartGeometry> nextChartType(ChartType current)
{
    // Three calls starting from Line2D lead back to it, by way of Combination3D and Combination2D.
    switch (current) {
    case ChartType::Line2D: return ChartGeometry{ChartType::Combination3D, 9000, 9000, -250, true};
    case ChartType::Combination3D: return ChartGeometry{ChartType::Combination2D, 9800, 9000, -350, false};
    case ChartType::Combination2D: return ChartGeometry{ChartType::Line2D, 9000, 9000, -350, false};
    case ChartType::Other: break;
    }
    return std::nullopt;
}

} // namespace tv::budgets
