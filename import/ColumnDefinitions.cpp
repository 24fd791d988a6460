/*
 * Supplies the two fixed column layouts and the steps that fill, look up and store their positions
 * and header names. Stored values are read row by row, positions are found in a sample header
 * item, and both lists are written back to the settings file. Rows are matched by index
 * throughout, so the order of a layout's rows is also the order of the lists given to
 * headerPositions and writeDefinitions.
 */
#include "import/ColumnDefinitions.h"

#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "platform/ProfileFile.h"

namespace tv::import {

const DefinitionLayout &postingsDefinition()
{
    // Each row is label, position key, name key. Here the plain key holds the position and the
    // "N_" key the name. The layout is built on the first call and shared by later ones.
    static const DefinitionLayout layout{
        QString::fromLatin1(core::kImportTabSection),
        {
            {QStringLiteral("  1. Datum dokumentů"), QStringLiteral("Datum"), QStringLiteral("N_Datum")},
            {QStringLiteral("  2. Číslo dokumentů"), QStringLiteral("Doklad"), QStringLiteral("N_Doklad")},
            {QStringLiteral("  3. Text  dokumentů"), QStringLiteral("Text"), QStringLiteral("N_Text")},
            {QStringLiteral("  4. Částka"), QStringLiteral("Castka"), QStringLiteral("N_Castka")},
            {QStringLiteral("  5. Účet  MD"), QStringLiteral("Ucet MD"), QStringLiteral("N_Ucet MD")},
            {QStringLiteral("  6. Účet  DAL"), QStringLiteral("Ucet DAL"), QStringLiteral("N_Ucet DAL")},
            {QStringLiteral("  7. Středisko  MD"), QStringLiteral("Grant MD"), QStringLiteral("N_Grant MD")},
            {QStringLiteral("  8. Středisko DAL"), QStringLiteral("Grant DAL"), QStringLiteral("N_Grant DAL")},
            {QStringLiteral("  9.  Název účtu MD"), QStringLiteral("Nazev MD"), QStringLiteral("N_Nazev MD")},
            {QStringLiteral("10.  Název účtu DAL"), QStringLiteral("Nazev DAL"), QStringLiteral("N_Nazev DAL")},
        },
        true,
        QStringLiteral("Nahrat pozice TAB pole dle jeho názvy")};
    return layout;
}

const DefinitionLayout &budgetDefinition()
{
    // The keys are the other way round from the postings: "N_Ucet" holds the position and "Ucet"
    // the header name.
    static const DefinitionLayout layout{
        QString::fromLatin1(core::kImportTab2Section),
        {
            {QStringLiteral("  1. Účet"), QStringLiteral("N_Ucet"), QStringLiteral("Ucet")},
            {QStringLiteral("  2. Název účtu"), QStringLiteral("N_Nazev"), QStringLiteral("Nazev")},
            {QStringLiteral("  3. Středisko"), QStringLiteral("N_Stredisko"), QStringLiteral("Stredisko")},
            {QStringLiteral("  4. Stav"), QStringLiteral("N_Stav"), QStringLiteral("Stav")},
            {QStringLiteral("  5. Měna"), QStringLiteral("N_Mena"), QStringLiteral("Mena")},
        },
        false,
        QStringLiteral("Nahrat pozice TAB  pole dle jeho názvy")};
    return layout;
}

QString firstHeaderItem(const QString &line)
{
    const QString text = line.trimmed();
    // A quoted item may hold commas: "Ucet, MD" in quotes gives the whole text between them.
    // Without a closing quote the rest of the line is the item.
    if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        return close < 0 ? text.mid(1) : text.mid(1, close - 1);
    }
    const qsizetype comma = text.indexOf(u',');
    return (comma < 0 ? text : text.left(comma)).trimmed();
}

QStringList headerPositions(const QString &item, const QStringList &names, const QStringList &positions,
                            bool keepUnfound)
{
    QStringList out = positions;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A position list shorter than the names is filled up with empty texts, so that out[i]
        // exists; entries beyond the names stay as they came.
        if (out.size() <= i)
            out << QString();
        const QString name = names[i].trimmed();
        // An empty name would be found at index 0 and give column 1, so it counts as not found.
        const qsizetype at = name.isEmpty() ? -1 : item.indexOf(name, 0, Qt::CaseSensitive);
        // In "Datum", TAB, "Doklad", TAB, "Text" two TABs stand before "Text", which gives "3".
        if (at >= 0)
            out[i] = QString::number(1 + item.left(at).count(u'\t'));
        else if (!keepUnfound)
            out[i].clear();
    }
    return out;
}

bool positionTextAccepted(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Compares with the ASCII digits; QChar::isDigit would also take the digits of other scripts.
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return digit(text[0]) && (text.size() < 2 || digit(text[1]));
}

QStringList readPositions(const DefinitionLayout &layout)
{
    // A missing key still adds an empty entry, which keeps the list in step with the layout's
    // rows.
    QStringList out;
    for (const DefinitionRow &r : layout.rows)
        out << core::readIniValue(layout.section, r.positionKey, {}, 50);
    return out;
}

QStringList readNames(const DefinitionLayout &layout)
{
    QStringList out;
    for (const DefinitionRow &r : layout.rows)
        out << core::readIniValue(layout.section, r.nameKey, {}, 50);
    return out;
}

QString writeDefinitions(const DefinitionLayout &layout, const QStringList &positions, const QStringList &names)
{
    settings::ProfileFile ini = settings::settingsFile();
    QString error;
    // A list shorter than the rows writes empty texts for the rest, as value(i) gives "" past the
    // end. The first refused write ends the work, and the keys written before it keep their new
    // texts.
    for (qsizetype i = 0; i < layout.rows.size(); ++i)
        if (!ini.write(layout.section, layout.rows[i].positionKey, positions.value(i), &error))
            return error;
    for (qsizetype i = 0; i < layout.rows.size(); ++i)
        if (!ini.write(layout.section, layout.rows[i].nameKey, names.value(i), &error))
            return error;
    return {};
}

} // namespace tv::import
