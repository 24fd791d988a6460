// The account-group rows of a grant (table SkupUctuGrant) kept in step with
// the group definitions (table SkupUctu) and recalculated from the postings,
// worked out in memory: which rows to add, to update and to delete.
#pragma once

#include "core/Castka.h"
#include "import/PostingsDrawing.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tv::grants {

// A group definition of SkupUctu (NULL read as "").
struct GroupDefinition {
    QString ucet;
    QString nazev;
};

// A row of SkupUctuGrant; id 0 for a row not yet stored.
struct GroupRow {
    qint64 id = 0;
    QString grant;
    QString ucet;
    QString nazev;
    std::optional<QString> plan;     // Castka_plan
    std::optional<QString> cerpani;  // Castka_cerpani
    std::optional<QString> zustatek; // Zustatek
    std::optional<QString> procent;  // Procent
};

// The outcome for one grant: the rows as they are to be stored (new rows with
// id 0, in the order of their definitions sorted by Ucet), and the ids of the
// rows to delete.
struct GroupRecalcResult {
    QList<GroupRow> rows;
    QList<qint64> deleted;
    QList<qint64> changed;     // ids of stored rows whose texts changed
    QList<qint64> planChanged; // ids among them whose plan changed (moved or NULL made "0,00")
};

// `rows` are the grant's stored rows (their grant as the server compares
// texts). Adds a row (plan, drawn, balance and percent "0,00") for every definition
// the grant has none for; a row belongs to a definition when its Ucet equals
// the definition's and its Nazev equals the trimmed name (letters without
// regard to case). Deletes rows whose definition no longer exists; when the
// grant keeps a row of the same name, the deleted row's plan moves onto it.
// When `drawing` is given, every remaining row gets its drawn amount from it;
// then balance = plan - drawn and percent = balance * 100 / plan ("0,00" for a
// zero plan).
GroupRecalcResult recalcGroupRows(
    const QString &grant, const QList<GroupDefinition> &definitions,
    const QList<GroupRow> &rows,
    const std::function<core::Castka(const QString &ucet)> &drawing);

// Sorted copy of the definitions by Ucet (the order in which rows are added).
QList<GroupDefinition> sortedDefinitions(QList<GroupDefinition> definitions);

} // namespace tv::grants
