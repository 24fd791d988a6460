/*
 * Brings one grant's group rows into step with the group definitions and works out their amounts,
 * in memory only. Missing rows are added first, then rows without a definition are taken out and
 * hand their amounts to a kept row of the same name, and last the figures are recalculated and
 * compared with the input. The result lists the ids to delete and to change; an id of 0 marks a
 * row not stored yet, which appears in the rows alone.
 */
#include "grants/drawing/GroupRecalc.h"

#include "grants/drawing/GrantFigures.h"

#include <QHash>

#include <algorithm>

namespace tv::grants {

using core::Castka;

namespace {

const QString Zero = QStringLiteral("0,00");

bool sameName(const QString &a, const QString &b)
{
    return QStringView(a).trimmed().compare(QStringView(b).trimmed(), Qt::CaseInsensitive) == 0;
}

bool hasDefinition(const GroupRow &row, const QList<GroupDefinition> &defs)
{
    // The account must match exactly, the name only apart from case and outer blanks.
    return std::any_of(defs.cbegin(), defs.cend(), [&](const GroupDefinition &d) {
        return d.ucet == row.ucet && sameName(d.nazev, row.nazev);
    });
}

} // namespace

QList<GroupDefinition> sortedDefinitions(QList<GroupDefinition> definitions)
{
    // Stable, so definitions sharing an account keep their given order and new rows are appended
    // predictably.
    std::stable_sort(definitions.begin(), definitions.end(),
                     [](const GroupDefinition &a, const GroupDefinition &b) {
                         return a.ucet < b.ucet;
                     });
    return definitions;
}

GroupRecalcResult recalcGroupRows(const QString &grant,
                                  const QList<GroupDefinition> &definitions,
                                  const QList<GroupRow> &rows,
                                  const std::function<Castka(const QString &)> &drawing)
{
    GroupRecalcResult result;
    QList<GroupRow> work = rows;

    // Rows for definitions the grant has none for. The rows are the grant's
    // as the server matched them: their grant's text may differ from
    // `grant` in case or trailing blanks, and a row added beside such a row
    // would meet it in the unique key.
    for (const GroupDefinition &def : sortedDefinitions(definitions)) {
        const QString name = def.nazev.trimmed();
        const bool found = std::any_of(work.cbegin(), work.cend(), [&](const GroupRow &r) {
            return r.ucet == def.ucet && sameName(r.nazev, name);
        });
        if (found)
            continue;
        GroupRow row;
        row.grant = grant;
        row.ucet = def.ucet;
        row.nazev = name;
        row.plan = row.cerpani = row.zustatek = row.procent = Zero;
        // Appended to the list being searched, so a repeated definition finds this row and adds no
        // second one.
        work.append(row);
    }

    // Rows without a definition go; their plan moves to a row of the same name.
    QList<GroupRow> kept;
    QList<GroupRow> orphans;
    for (const GroupRow &row : work)
        (hasDefinition(row, definitions) ? kept : orphans).append(row);
    for (const GroupRow &orphan : orphans) {
        if (orphan.id != 0)
            result.deleted.append(orphan.id);
        // When a group moves from account 501 to 502 under the same name, the 502 row was added
        // above with zeros and takes over the plan of the 501 row here. Only the first match
        // receives it, and of several orphans with one name the last one wins.
        for (GroupRow &target : kept) {
            if (sameName(target.nazev, orphan.nazev)) {
                target.plan = orphan.plan;
                target.cerpani = orphan.cerpani;
                target.zustatek = orphan.zustatek;
                target.procent = orphan.procent;
                break;
            }
        }
    }

    QHash<qint64, GroupRow> stored;
    for (const GroupRow &row : rows)
        if (row.id != 0)
            stored.insert(row.id, row);
    for (GroupRow &row : kept) {
        // Compared with the input row and not the working copy, so amounts taken over from an
        // orphan count as a change. A new row has no stored entry and is compared with itself.
        const GroupRow before = stored.value(row.id, row);
        // Without a drawing function the drawn amount stays as it is, yet balance and percent are
        // still worked out again.
        if (drawing)
            row.cerpani = drawing(row.ucet).text();
        const GroupRowFigures f = groupRowFigures(row.plan, row.cerpani);
        row.zustatek = f.zustatek;
        row.procent = f.procent;
        if (!row.plan)
            row.plan = Zero;
        if (!row.cerpani)
            row.cerpani = Zero;
        // Texts are compared, not amounts, so a NULL replaced by "0,00" also counts as changed.
        const bool same = before.plan == row.plan && before.cerpani == row.cerpani
            && before.zustatek == row.zustatek && before.procent == row.procent;
        if (row.id != 0 && !same)
            result.changed.append(row.id);
        if (row.id != 0 && before.plan != row.plan)
            result.planChanged.append(row.id);
    }
    result.rows = kept;
    return result;
}

} // namespace tv::grants
