// The column definitions of the two accounting exports as the definition
// windows edit them: per field a label, the settings-file key of its TAB
// column (1-based, as text) and the key of its header name; the positions
// found from a sample file's header line.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::import {

struct DefinitionRow {
    QString label;
    QString positionKey;
    QString nameKey;
};

struct DefinitionLayout {
    QString section;
    QList<DefinitionRow> rows;
    // Reading a sample: a row whose name is empty or not found keeps its
    // position (postings) or is emptied (budget).
    bool keepUnfound = true;
    QString sampleTip;
};

const DefinitionLayout &postingsDefinition(); // "DEFINE POZICE TAB", ten rows
const DefinitionLayout &budgetDefinition();   // "DEFINE POZICE TAB2", five rows

// The first item of a header line as comma-delimited text input reads it:
// up to the first comma, or, for an item in double quotes, up to the
// closing quote; blanks around it dropped.
QString firstHeaderItem(const QString &line);

// The positions after reading `item`: for each row with a non-empty
// trimmed name that occurs in the item (case-sensitive, first occurrence),
// 1 + the number of TABs before it; the other rows as keepUnfound says.
QStringList headerPositions(const QString &item, const QStringList &names, const QStringList &positions,
                            bool keepUnfound);

// A typed position: empty, or its first character a digit and the second,
// when there is one, a digit too.
bool positionTextAccepted(const QString &text);

// The values of the section (a missing key gives "").
QStringList readPositions(const DefinitionLayout &layout);
QStringList readNames(const DefinitionLayout &layout);
// Writes the positions, then the names, each key its text. Returns the
// settings file's message of the first refused write, "" when all went in.
QString writeDefinitions(const DefinitionLayout &layout, const QStringList &positions, const QStringList &names);

} // namespace tv::import
