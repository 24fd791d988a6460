// Controls the budget windows share: a row of command buttons and the
// read-only record number box.
#pragma once

#include <QList>
#include <QString>

#include <utility>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace tv::budgets::ui {

// Buttons (object name, caption) in a row, none of them a default button
// (Enter belongs to the grids).
QHBoxLayout *buttonRow(QWidget *owner, const QList<std::pair<QString, QString>> &buttons);

// The record number box "Text1", read-only, showing "0".
QLineEdit *recordNumberBox(QWidget *owner);

} // namespace tv::budgets::ui
