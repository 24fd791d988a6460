/*
 * Drives a drill-down in which the current row of one level decides what the level below shows.
 * open() has to come first; filterLevelOne() then puts level 1 on an account, and filterLevels()
 * walks downwards, reading a parent's row only after that parent was filtered itself. AccPath
 * carries the account prefixes through this walk. Captions and totals are computed from the rows
 * current at the call, so they belong after the filters. Errors of the filter steps gather in
 * errors_ until takeErrors() empties it, while those of open() and repairNullPlan() reach the
 * caller.
 */
#include "grants/drawing/AccountLevels.h"

#include "core/TextHelpers.h"
#include "grants/drawing/GrantFigures.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <utility>

namespace tv::grants {

namespace {

const char *const Tables[] = {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3", "GrantTabl_Main"};
// The -1 of level 1 must not reach member(), whose at() would throw; filterLevels() looks up the
// parents of 0 to 2 only.
constexpr int ParentOf[] = {3, 0, 1, -1};
const QString Blank = QStringLiteral(" ");

// Runs one step; a database error skips it and is kept for the window.
template <typename F>
void step(QStringList &errors, F &&f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        // Only a DbError is held back; any other exception leaves through the caller and ends its
        // remaining steps.
        errors.append(e.text());
    }
}

QString ucet(const db::Recordset &rs)
{
    return rs.hasCurrentRow() ? rs.text(QStringLiteral("Ucet")) : QString();
}

} // namespace

AccountLevels::AccountLevels() = default;
AccountLevels::~AccountLevels() = default;

// A deeper level's rows in the order of the account list (memImport) they
// were built from, whatever order the tree build wrote them in: by the
// list's first row of the same grant and account (as stored), rows of none
// last, then by key. The pair is matched by a 64-bit hash of its texts: a
// grouping by the texts themselves goes to a temporary table on disk and
// takes ten times as long.
static QString levelInListOrder(const QString &table)
{
    // The byte between the texts keeps grant "1" with account "23" apart from "12" with "3". The
    // low half hashes the texts in swapped order, so it does not just repeat the high half. A NULL
    // in either text makes the whole hash NULL, which joins nothing, so that row sorts as one the
    // list lacks.
    auto pairHash = [](const QString &alias) {
        const QString g = alias + QStringLiteral("`Grant`"), u = alias + QStringLiteral("`Ucet`");
        return QStringLiteral("(CRC32(CONCAT(%1, 0x00, %2)) << 32 | CRC32(CONCAT(%2, 0x01, %1)))").arg(g, u);
    };
    // Grouping leaves one listRow per pair, so the join cannot double a row of d. MySQL sorts NULL
    // first, hence the IS NULL key in front: listRow values 7, NULL, 3 come out as 3, 7, NULL.
    return QStringLiteral("SELECT d.* FROM ") + db::quoteIdent(table)
           + QStringLiteral(" AS d LEFT JOIN (SELECT %1 AS `pair`, MIN(`id`) AS `listRow` FROM `memImport` GROUP BY "
                            "`pair`) AS m ON m.`pair` = %2 ORDER BY m.`listRow` IS NULL, m.`listRow`, d.`id`")
                 .arg(pairHash(QString()), pairHash(QStringLiteral("d.")));
}

void AccountLevels::open(const QString &connectionString)
{
    for (int k = 0; k < 4; ++k) {
        controls_[k].setConnectionString(connectionString);
        const QString table = QString::fromLatin1(Tables[k]);
        if (k == LevelOne) {
            controls_[k].setRecordSource(table);
        } else {
            controls_[k].setCommandType(db::DataControl::CommandType::Text);
            controls_[k].setRecordSource(levelInListOrder(table));
        }
        // Not wrapped in step(): a failure here ends the loop. Level 1 has the highest index and
        // is read last, so on a first open isOpen() cannot turn true before the deeper levels were
        // read.
        controls_[k].refresh();
    }
    controls_[LevelOne].recordset().setSort(QStringLiteral("Ucet"));
}

bool AccountLevels::isOpen() const
{
    return controls_[LevelOne].recordset().isOpen();
}

db::Recordset AccountLevels::member(int index) const
{
    return controls_.at(index).recordset();
}

QString AccountLevels::grantKey(const db::Recordset &grants)
{
    const QString g = grants.hasCurrentRow() ? grants.text(QStringLiteral("_grant")) : QString();
    return g.isEmpty() ? Blank : g;
}

// The grant term of a level filter: the whole grant number (grant "12" does
// not take in the accounts of "123"); the blank key of an empty grant list
// matches no grant.
static QString grantTerm(const QString &grantKey)
{
    if (grantKey == Blank)
        return QStringLiteral("Grant like ") + db::filterQuote(Blank);
    return QStringLiteral("Grant = ") + db::filterQuote(grantKey);
}

void AccountLevels::filterLevelOne(const QString &grantKey)
{
    db::Recordset rs = member(LevelOne);
    if (!rs.isOpen())
        return;
    // Two separate steps, so the move to the first row is still tried when setting the filter
    // failed.
    step(errors_, [&] { rs.setFilter(grantTerm(grantKey)); });
    step(errors_, [&] {
        if (rs.recordCount() > 0)
            rs.moveFirst();
    });
}

QString levelFilter(const QString &grantKey, const QString &prefixList)
{
    const QString grant = u'(' + grantTerm(grantKey);
    // One comma more than counted makes the items: "518,502" has one comma and gives two terms,
    // "518" gives one. Each term repeats the grant, so no "Or" can let in accounts of another
    // grant.
    const int items = core::CountChar(prefixList, QStringLiteral(",")) + 1;
    QStringList terms;
    for (int i = 0; i < items; ++i)
        terms << grant + QStringLiteral(" and Ucet like ")
                     + db::filterQuote(core::GetField(prefixList, i, 44) + u'%') + u')';
    return Blank + terms.join(QStringLiteral(" Or "));
}

void AccountLevels::filterLevels(int index, const QString &grantKey)
{
    if (!isOpen())
        return;
    const int first = index == 3 ? 0 : index == 0 ? 1 : index == 1 ? 2 : index == 2 ? 3 : 0;
    for (int k = first; k <= 2; ++k) {
        db::Recordset rs = member(k);
        const int parent = ParentOf[k];
        const db::Recordset p = member(parent);
        const bool parentAtEnd = !p.hasCurrentRow();
        std::optional<QString> prefixes;
        if (rs.isOpen() && rs.recordCount() > 0) {
            QString list = parentAtEnd ? Blank : ucet(p);
            // The parent's account replaces the first item of AccPath and the rest stays. With
            // AccPath "518,502,501" and the parent on "51801" the list becomes "51801,502,501". A
            // parent without a current row leaves AccPath as it is.
            if (list != Blank) {
                const qsizetype comma = AccPath.indexOf(u',');
                if (comma >= 0)
                    list += AccPath.mid(comma);
            } else {
                list = AccPath.isEmpty() ? Blank : AccPath;
            }
            prefixes = list;
        } else {
            // A filter that matched nothing: read the table anew.
            step(errors_, [&] { controls_[k].refresh(); });
            // After the re-read, member 0 gets the level-1 account and at most the second item of
            // AccPath: "518" with "511,502,501" gives "518,502". Deeper members take AccPath
            // unchanged. If the parent is closed, no list is made and the level keeps its filter.
            if (p.isOpen()) {
                QString list = parentAtEnd ? Blank : ucet(p);
                if (parent != LevelOne)
                    list = AccPath;
                else if (AccPath.contains(u','))
                    list += u',' + core::GetField(AccPath, 1, 44);
                prefixes = list;
            }
        }
        if (!prefixes)
            continue;
        step(errors_, [&] { rs.setFilter(levelFilter(grantKey, *prefixes)); });
        // The next level down builds on this list, even when setting the filter failed.
        AccPath = *prefixes;
    }
    AccPath = Blank;
}

std::array<std::optional<QString>, 4> AccountLevels::accountPath(int index) const
{
    const QString u3 = ucet(member(3));
    const QString u0 = ucet(member(0));
    const QString u1 = ucet(member(1));
    // The accounts above each member, from level 1 down.
    const QStringList above[] = {{u3}, {u3, u0}, {u3, u0, u1}, {}};
    std::array<std::optional<QString>, 4> captions;
    for (int k = index == 3 ? 3 : 2; k >= 0; --k) {
        const db::Recordset rs = member(k);
        if (!rs.hasCurrentRow()) {
            // An empty text clears the caption, unlike nullopt, which leaves the old one standing.
            captions[k] = QString();
            continue;
        }
        const QString a = rs.text(QStringLiteral("Ucet"));
        const QString s = a.isEmpty() ? QString() : QStringLiteral(" >> ");
        QString caption = rs.text(QStringLiteral("Grant")) + s;
        for (const QString &u : above[k])
            caption += u + s;
        captions[k] = caption + a;
    }
    return captions;
}

QString currentGrantDrawn(const db::Recordset &grants)
{
    if (!grants.hasCurrentRow())
        return QStringLiteral("0,00");
    const auto field = [&](const char *name) -> std::optional<QString> {
        const QString f = QString::fromLatin1(name);
        return grants.isNull(f) ? std::nullopt : std::optional<QString>(grants.text(f));
    };
    // A grant without a plan counts with "0,00" (repairNullPlan stores it).
    return grantDrawnText({grants.text(QStringLiteral("_grant")), field("Castka1").value_or(QStringLiteral("0,00")),
                           field("Poskytnute"), field("Castka3"), field("Castka2")});
}

bool repairNullPlan(db::Recordset &grants)
{
    if (!grants.hasCurrentRow() || !grants.isNull(QStringLiteral("Castka1")))
        return false;
    try {
        grants.setValue(QStringLiteral("Castka1"), QStringLiteral("0,00"));
        grants.update();
    } catch (const db::DbError &) {
        // setValue() can fail before an edit has begun, and then there is nothing to cancel.
        if (grants.editMode() != db::Recordset::EditMode::None)
            grants.cancelUpdate();
        throw;
    }
    return true;
}

QStringList AccountLevels::takeErrors()
{
    return std::exchange(errors_, {});
}

std::array<QString, 4> AccountLevels::levelTotals(const db::Recordset &grants) const
{
    const QString zero = QStringLiteral("0,00");
    const db::Recordset m3 = member(3), m0 = member(0), m1 = member(1), m2 = member(2);
    const auto castka = [](const db::Recordset &rs) { return rs.text(QStringLiteral("Castka")); };
    const auto imported = [](const db::Recordset &rs) { return rs.text(QStringLiteral("Castka_import")); };
    std::array<QString, 4> t{zero, zero, zero, zero};
    if (m3.hasCurrentRow() && m0.hasCurrentRow())
        t[0] = imported(m3);
    if (m0.hasCurrentRow())
        t[1] = castka(m0);
    // Box 2 needs a row in member 2 but shows the amount of the nearest level above that has one:
    // level 3, else level 2, else the imported amount of level 1.
    if (m2.hasCurrentRow()) {
        if (m1.hasCurrentRow())
            t[2] = castka(m1);
        else if (m0.hasCurrentRow())
            t[2] = castka(m0);
        else if (m3.hasCurrentRow())
            t[2] = imported(m3);
    }
    t[3] = currentGrantDrawn(grants);
    return t;
}

} // namespace tv::grants
