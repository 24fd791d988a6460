/*
 * Works out what a save has to write by comparing the panel as it was shown with the panel now.
 * panelChanges feeds each pair of values through a Changes collector, which records only the
 * differences, together with the row's old value as guard. After a successful save takeSaved puts
 * the same changes into the row and moves the shown values forward, so that the next comparison
 * starts from what was stored. The row and the shown values must therefore stay in step.
 */
#include "orders/archive/PanelSave.h"

#include "core/TextHelpers.h"
#include "orders/archive/PanelEdits.h"

namespace tv::orders {
namespace {

// Row keys are lower-case and the hash lookup is case-sensitive, so the column name is lowered
// first. NULL reads as an empty text.
QString textOf(const QVariantHash &row, const QString &column)
{
    const QVariant v = row.value(column.toLower());
    return v.isNull() ? QString() : v.toString();
}

// Collects the changes of one save, each guarded by the row as shown.
class Changes
{
public:
    explicit Changes(const QVariantHash &row) : row_(row) {}

    // Whether to write is decided on the panel's texts, but the guard is the raw row value, which
    // may differ from the shown text, for example NULL against an empty text.
    void column(const QString &name, const QString &was, const QString &now)
    {
        if (was != now)
            changes_.columns.push_back({name, row_.value(name.toLower()), now});
    }
    // A sub-field as written: its "#" and "~" replaced, so that it stays one part.
    void part(const QString &name, int index, const QString &was, const QString &now, int minParts = 0)
    {
        if (was != now)
            changes_.parts.push_back({name, index, db::partOf(textOf(row_, name), index), core::subFieldItem(now),
                                      QLatin1Char('#'), minParts});
    }
    // Moves the collected changes out, so it is called once, after the last column or part.
    db::RowChanges take() { return std::move(changes_); }

private:
    // Held by reference: the row must outlive the collector.
    const QVariantHash &row_;
    db::RowChanges changes_;
};

QString numbered(const char *name, int k)
{
    return QLatin1String(name) + QString::number(k + 1);
}

// Part i of the Castka holder as a save stores it (the whole text trimmed).
QString castkaPart(const PanelValues &p, int i)
{
    return core::GetField(core::trimBlanks(p.txtData[8]), i);
}

void stateChanges(Changes &c, const PanelValues &was, const PanelValues &now)
{
    for (int i = 0; i < 3; ++i)
        c.part(QStringLiteral("Castka"), i, castkaPart(was, i), castkaPart(now, i), 3);
    // Both sides are normalised before comparing, so retyping 5.3.2024 as 05.03.2024 is no change.
    c.column(QStringLiteral("Dat_vyriz"), deliveryDateForSave(was.Text7), deliveryDateForSave(now.Text7));
    c.column(QStringLiteral("objWF"), was.Text8, now.Text8);
}

} // namespace

db::RowChanges panelChanges(const QVariantHash &row, const PanelValues &shown, const PanelValues &now,
                            SaveScope scope, const std::optional<QString> &editedHtml)
{
    Changes c(row);
    stateChanges(c, shown, now);
    // State changes are already collected here; a pharmacy save stops before the other fields,
    // whatever was edited in them.
    if (scope == SaveScope::StateColumns)
        return c.take();

    const char *supplier[] = {"firma", "Pobocka", "Adres", "PSC", "Mesto", "tel", "fax"};
    for (int i = 0; i < 7; ++i)
        c.column(QLatin1String(supplier[i]), shown.txtFields[kSupplierFields[i]], now.txtFields[kSupplierFields[i]]);
    const std::optional<int> typ = typNumber(row.value(QStringLiteral("typ")));
    // Letter and item orders share the LineRec columns, so the type picks one way of writing them.
    // Letter lines replace the whole column, compared in the form in which they would be stored.
    if (typ && (*typ == 3 || *typ == 4)) {
        for (int i = 0; i < 5; ++i)
            c.column(numbered("LineRec", i), core::subFieldItem(shown.letterLines[i]) + QLatin1Char('#'),
                     core::subFieldItem(now.letterLines[i]) + QLatin1Char('#'));
    } else {
        for (int k = 0; k < 8; ++k) {
            const ItemLineControls &l = kItemLines[k];
            // Goods and unit price are separate parts, so changing one leaves the other, and
            // further parts such as the unit, untouched.
            c.part(numbered("LineRec", k), 0, shown.txtFields[l.goods], now.txtFields[l.goods]);
            c.part(numbered("LineRec", k), 1, shown.txtFields[l.unitPrice], now.txtFields[l.unitPrice]);
        }
    }
    for (int k = 0; k < 8; ++k)
        c.column(numbered("Poc", k), shown.txtFields[kItemLines[k].quantity], now.txtFields[kItemLines[k].quantity]);
    c.column(QStringLiteral("Poc10"), core::trimBlanks(shown.txtCena), core::trimBlanks(now.txtCena));
    // Read from the holder Text4, not from txtHrazeno. Likewise Castka comes from txtData[8] and
    // Text1 from Text5, so an edit of the visible field has to reach its holder before the save.
    c.part(QStringLiteral("Prikazce"), 1, core::GetField(shown.Text4, 1), core::GetField(now.Text4, 1));
    c.column(QStringLiteral("GRANT"), core::trimBlanks(shown.txtGrant), core::trimBlanks(now.txtGrant));
    c.column(QStringLiteral("Text1"), shown.Text5, now.Text5);
    c.column(QStringLiteral("Cis_global"), shown.Text2, now.Text2);
    c.column(QStringLiteral("objZauct"), shown.Text9, now.Text9);
    db::RowChanges changes = c.take();
    const QVariant storedHtml = row.value(QStringLiteral("file_html_text"));
    if (editedHtml && !db::sameAsShown(storedHtml, *editedHtml))
        changes.columns.push_back({QStringLiteral("file_html_text"), storedHtml, *editedHtml});
    return changes;
}

void takeSaved(QVariantHash &row, PanelValues &shown, const PanelValues &now, SaveScope scope,
               const db::RowChanges &changes)
{
    for (const db::ColumnChange &ch : changes.columns)
        row.insert(ch.column.toLower(), ch.value);
    // Each part is applied to the row as the previous one left it, so two parts of one LineRec
    // both survive.
    for (const db::PartChange &ch : changes.parts)
        row.insert(ch.column.toLower(), db::withPart(textOf(row, ch.column), ch));
    if (scope == SaveScope::Record) {
        shown = now;
        return;
    }
    // Only the three saved state values move forward; other edits still differ from the shown
    // panel and remain pending.
    shown.txtData[8] = now.txtData[8];
    shown.Text7 = now.Text7;
    shown.Text8 = now.Text8;
}

QString orderChangedMessage()
{
    return QStringLiteral("Objednávku mezitím změnil jiný uživatel. Změna nebyla uložena, objednávka je "
                          "načtena znovu.");
}

} // namespace tv::orders
