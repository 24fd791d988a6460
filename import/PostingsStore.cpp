/*
 * Deletes, counts and pages the rows of ImportUctyCastky, and keeps what an import remembers
 * between runs: the last file's marks, its preparation time, folders and period dates. The table
 * functions work through the caller's connection, while the remembered values go through the
 * settings stores and take no connection. The two halves share no state; a function that stores a
 * value and the one that reads it back meet only in the section and key names, which must change
 * together.
 */
#include "import/PostingsStore.h"

#include "core/PlanLocks.h"
#include "core/Settings.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"
#include "platform/ProfileFile.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"

#include <QFileInfo>

namespace tv::import {

namespace {
const QString kVer = QStringLiteral("Ver 2.4.1");
const QString kNastaveni = QStringLiteral("NASTAVENI");

const char *const PageColumns[] = {"Datum", "Doklad", "Text", "Castka", "Ucet", "Grant", "NazevUctu", "MD/DAL"};
} // namespace

qint64 deleteSidePeriod(db::Connection &conn, const QString &side, QDate from, QDate to)
{
    // Both sides of the comparison are in upper case, so "dal" finds "DAL" rows. BETWEEN takes in
    // both end dates, and rows without a date stay.
    return conn.execute(QStringLiteral("DELETE FROM `ImportUctyCastky` WHERE UPPER(`MD/DAL`) = ? "
                                       "AND `Datum` BETWEEN ? AND ?"),
                        {side.toUpper(), from, to});
}

QString deleteAllPostings(db::Connection &conn, const std::function<QString(db::Connection &)> &refusal)
{
    QString refused;
    // The refusal is asked inside the job, before the plans are locked. A non-empty text ends the
    // job with false, leaves the postings alone and goes back to the caller; an empty result means
    // the table was emptied.
    runImportJob(conn, ImportGuard::Tree, [&] {
        refused = refusal(conn);
        if (!refused.isEmpty())
            return false;
        // A recalculation reads the postings once it holds the plans.
        core::lockPlans(conn);
        TruncateTable(conn, QStringLiteral("ImportUctyCastky"));
        return true;
    });
    return refused;
}

qint64 countSidePeriod(db::Connection &conn, const QString &side, QDate from, QDate to)
{
    // The same condition as in deleteSidePeriod, so that the number describes the rows a delete
    // would take; change both together.
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky` WHERE UPPER(`MD/DAL`) = ? "
                               "AND `Datum` BETWEEN ? AND ?"),
                {side.toUpper(), from, to})
        .toLongLong();
}

qint64 postingsCount(db::Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky`")).toLongLong();
}

PostingsPeriod postingsPeriod(db::Connection &conn)
{
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT MIN(`Datum`), MAX(`Datum`) FROM `ImportUctyCastky`"));
    PostingsPeriod p;
    // MIN and MAX over an empty table still give one row, with NULL in both columns, so the
    // end-of-rows test alone would not notice it; the NULLs become empty texts.
    if (!rs.eof()) {
        p.first = rs.value(0).isNull() ? QString() : rs.value(0).toString();
        p.last = rs.value(1).isNull() ? QString() : rs.value(1).toString();
    }
    return p;
}

PostingsPage openPostingsPage(db::Connection &conn, const QString &column, const QString &from, bool like)
{
    bool known = false;
    // The column's name goes into the SQL text, where it cannot be bound as a value, so only an
    // exact match with the list is let through.
    for (const char *c : PageColumns)
        known = known || column == QLatin1String(c);
    if (!known)
        throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Řazení položek"),
                          QStringLiteral("Neznámý sloupec %1.").arg(column));
    const QString col = db::quoteIdent(column);
    QString where;
    db::Params params;
    if (!from.isEmpty()) {
        if (column == u"Datum") {
            // A date is compared as a date, not as typed text; a text that cannot be read as one
            // throws before any query runs.
            const auto d = db::parseDateText(from);
            if (!d)
                throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Hledání položek"),
                                  QStringLiteral("Špatný formát datumu."));
            where = col + QStringLiteral(" >= ?");
            params << d->moment.date();
        } else {
            where = col + QStringLiteral(" >= ?");
            params << from;
        }
    }
    PostingsPage page;
    // NULLs sort first in ascending order, and NOT (NULL >= ?) is not true, so they need a
    // condition of their own. With NULL, 100, 200, 300 and a start of 200, the offset is 2.
    if (!where.isEmpty()) {
        // Rows before the page: those that sort before its first row.
        page.offset = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky` WHERE NOT (")
                                      + where + QStringLiteral(") OR ") + col + QStringLiteral(" IS NULL"),
                                  params)
                          .toLongLong();
    }
    // The id settles the order of rows with equal values, so the page's limit cuts at the same
    // place each time.
    page.rows = conn.openRecordset(QStringLiteral("SELECT * FROM `ImportUctyCastky`")
                                       + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                                       + QStringLiteral(" ORDER BY ") + col + QStringLiteral(", `id` LIMIT ")
                                       + QString::number(kPostingsPageRows),
                                   params);
    page.found = !page.rows.eof();
    // Only the first row is tested: with "52" typed and "530" the next account, found is false,
    // yet the page still holds the rows from "530" on.
    if (page.found && like && column != u"Datum")
        page.found = page.rows.value(column).toString().startsWith(from, Qt::CaseInsensitive);
    return page;
}

FileMarks fileMarks(const QString &path)
{
    const QFileInfo info(path);
    return {QString::number(info.size()), db::dateToText(info.lastModified().date()) + u' '
                                              + info.lastModified().time().toString(QStringLiteral("HH:mm:ss"))};
}

bool importedBefore(const FileMarks &marks)
{
    const settings::ProfileFile store = settings::userStore();
    const QString size = store.value(kVer, QStringLiteral("ParamFile_3")).value_or(QString()).trimmed();
    // Without a stored size no file counts as imported before, whatever time is stored.
    if (size.isEmpty())
        return false;
    const QString modified = store.value(kVer, QStringLiteral("ParamFile_4")).value_or(QString());
    return size == marks.size || modified == marks.modified;
}

void storeImportMarks(const FileMarks &marks)
{
    settings::ProfileFile store = settings::userStore();
    store.write(kVer, QStringLiteral("ParamFile_3"), marks.size);
    store.write(kVer, QStringLiteral("ParamFile_4"), marks.modified);
}

QString lastFilePreparation(const QString &folder)
{
    // The time taken from the chunk files in the folder goes before the stored one, which serves
    // only when they give none.
    const QString chunks = firstChunkTime(folder);
    if (!chunks.isEmpty())
        return chunks;
    return settings::userStore().value(kVer, QStringLiteral("ImportFileDate")).value_or(QString()).trimmed();
}

void storeFilePreparation(const QString &time)
{
    // An empty time leaves the one stored earlier in place.
    if (!time.isEmpty())
        settings::userStore().write(kVer, QStringLiteral("ImportFileDate"), time);
}

QString importStartDir()
{
    // The first value that is not empty wins, so the order of the three lookups matters.
    const settings::ProfileFile store = settings::userStore();
    const QString last = store.value(kVer, QStringLiteral("LastDir")).value_or(QString()).trimmed();
    if (!last.isEmpty())
        return last;
    // The per-user value as stored, as GetLastDir returns it.
    const QString user = store.value(kNastaveni, QStringLiteral("Last Dir")).value_or(QString());
    if (!user.isEmpty())
        return user;
    return settings::settingsFile().value(kNastaveni, QStringLiteral("Last Dir")).value_or(QString()).trimmed();
}

void storeLastDir(const QString &fileName)
{
    settings::userStore().write(kVer, QStringLiteral("LastDir"), fileName);
}

void storeLastImportFile(const QString &path)
{
    // importStartDir reads this key only while "LastDir" is empty.
    settings::userStore().write(kNastaveni, QStringLiteral("Last Dir"), path);
}

void storePeriodDate(bool first, const QString &date)
{
    settings::userStore().write(QStringLiteral("FORMULAR"),
                                first ? QStringLiteral("Datum od") : QStringLiteral("Datum do"), date);
}

} // namespace tv::import
