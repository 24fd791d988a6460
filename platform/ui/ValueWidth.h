// Boxes and grid columns wide enough for the values they usually show: the
// width comes from the font the box or grid draws with, so a larger font or
// another style keeps the value whole.
#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QTableView;
class QWidget;

namespace tv::ui {

// Typical longest values of the kinds that boxes and cells show.
namespace sample {
inline const QString Date = QStringLiteral("28.12.2026");
inline const QString DateTime = QStringLiteral("28.12.2026 23:58:58");
inline const QString DateMinutes = QStringLiteral("28.12.2026 23:58");
inline const QString OrderNumber = QStringLiteral("0888/28122026");
inline const QString Number9 = QStringLiteral("888888888");
inline const QString Amount = QStringLiteral("8 888 888 888 888,88"); // 13 digits before the comma
inline const QString BirthNumber = QStringLiteral("888888/8888");
} // namespace sample

// The width `box` needs to show `sample` whole, with its frame and margins.
int boxWidthFor(const QLineEdit *box, const QString &sample);
// Makes `box` at least that wide.
void fitBoxTo(QLineEdit *box, const QString &sample);
// The same for a list box (its arrow included).
void fitBoxTo(QComboBox *box, const QString &sample);

// Makes the list box at least as wide as its longest item needs, up to
// `widest` pixels: a longer item shows its beginning.
void fitBoxToItems(QComboBox *box, int widest);

// The width a column of `view` needs to show `sample` whole in a cell.
int columnWidthFor(const QAbstractItemView *view, const QString &sample);
// Widens column `column` of `view` to that width where it is narrower; a
// hidden column stays hidden.
void fitColumnTo(QTableView *view, int column, const QString &sample);
// Sets column `column` to the width its heading or `sample` needs, the wider:
// a column of short values no wider than that.
void fitColumnToHeading(QTableView *view, int column, const QString &sample);

} // namespace tv::ui
