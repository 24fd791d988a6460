/*
 * Reads a patient's protocols, carries out deleting, locking and correcting them, and works out
 * texts, button states and preview rectangles without the database. Lists and single values are
 * read from archiv_prot, while the writes go to archiv. A write runs in one transaction that
 * checks the user's right again before it touches the protocol, and it hands back a message when
 * refused or an empty string otherwise. Button states build on each other: selectProtocolButtons
 * calls setProtocolButtons first and then refines its result by the lock.
 */
#include "protocols/PatientProtocols.h"

#include "core/TextHelpers.h"
#include "core/RuleGuard.h"
#include "documents/ProtocolPage.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace tv::protocols {

QString tabCaption(const QString &name)
{
    // Takes out the word together with its blank, so "Protokol histologie" becomes "histologie",
    // while a name that is just "Protokol" stays whole.
    QString c = name;
    return c.remove(QStringLiteral("Protokol "), Qt::CaseSensitive);
}

QList<DocumentTab> readDocumentTabs(const QString &connectionString)
{
    db::Connection c(connectionString);
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `id`, `name` FROM documents_prot ORDER BY `key`"));
    QList<DocumentTab> out;
    for (int i = 0; i < rs.recordCount(); ++i)
        out.append({rs.valueAt(i, 0).toLongLong(), tabCaption(rs.valueAt(i, 1).toString())});
    return out;
}

QList<ProtocolRow> readProtocols(const QString &connectionString, qint64 idPac, qint64 idDoc)
{
    db::Connection c(connectionString);
    // The loop below reads these columns by position, so their order and the numbers 0 to 4 must
    // change together. date_create is text and has to be parsed for sorting: as plain text
    // 02.01.2024 would come before 15.12.2023. For `filled`, "a~~bc~" counts 3 and a null record
    // 0.
    db::Recordset rs = c.openRecordset(
        QStringLiteral("SELECT `key`, `cislo_prot`, `date_create`, "
                       "CHAR_LENGTH(REPLACE(COALESCE(`data_fields`, ''), '~', '')) AS `filled`, "
                       "COALESCE(`lock`, 0) <> 0 AS `locked` FROM archiv_prot "
                       "WHERE `id_pac` = ? AND `id` = ? "
                       "ORDER BY STR_TO_DATE(`date_create`, '%d.%m.%Y %H:%i'), `key`"),
        {idPac, idDoc});
    QList<ProtocolRow> out;
    const int n = rs.recordCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        ProtocolRow r;
        r.key = rs.valueAt(i, 0).toLongLong();
        r.cislo = rs.valueAt(i, 1).toString().trimmed();
        r.created = rs.valueAt(i, 2).toString().trimmed();
        r.filled = rs.valueAt(i, 3).toLongLong();
        r.locked = rs.valueAt(i, 4).toInt() != 0;
        out.append(std::move(r));
    }
    return out;
}

std::optional<bool> protocolLocked(const QString &connectionString, qint64 key)
{
    db::Connection c(connectionString);
    // COALESCE turns a null lock into 0, which leaves a null result to mean that no row has this
    // key.
    const QVariant lock = c.scalar(QStringLiteral("SELECT COALESCE(`lock`, 0) <> 0 FROM archiv_prot WHERE `key` = ?"),
                                   {key});
    if (lock.isNull())
        return std::nullopt;
    return lock.toInt() != 0;
}

QString lockedProtocolRefused() { return QStringLiteral("Uzavřený protokol nelze smazat."); }

// Also handed to core::recheckRight as the test, so the early check and the one inside the
// transaction follow the same rule.
bool protocolAdminAllowed(int userType) { return userType > 0; }

bool registerWriteAllowed(int userType) { return userType >= 0; }

QString protocolRightsRefused()
{
    return QStringLiteral("Nemáte oprávnění k této funkci programu, obraťte se prosím na Administrátora.");
}

QString DeleteProtocol(const QString &connectionString, qint64 key, const core::Actor &actor)
{
    // Refuses by the type the caller holds before a connection is opened; the right is judged
    // again inside the transaction, as it may have changed since.
    if (!protocolAdminAllowed(actor.type))
        return protocolRightsRefused();
    db::Connection c(connectionString);
    return db::inTransaction(c, [&]() -> QString {
        const QString refusal = core::recheckRight(c, actor, protocolAdminAllowed);
        if (!refusal.isEmpty())
            return refusal;
        // FOR UPDATE holds the row until the transaction ends, so the protocol cannot become
        // locked between this test and the DELETE.
        const QVariant lock = c.scalar(QStringLiteral("SELECT COALESCE(`lock`, 0) FROM archiv WHERE `key` = ? "
                                                      "FOR UPDATE"),
                                       {key});
        if (lock.isNull())
            return QString(); // gone meanwhile: nothing to delete
        if (lock.toInt() != 0)
            return QStringLiteral("Uzavřený protokol nelze smazat.");
        c.execute(QStringLiteral("DELETE FROM archiv WHERE `key` = ?"), {key});
        return QString();
    });
}

QString LockProtocol(const QString &connectionString, qint64 key, const core::Actor &actor)
{
    if (!protocolAdminAllowed(actor.type))
        return protocolRightsRefused();
    db::Connection c(connectionString);
    return db::inTransaction(c, [&]() -> QString {
        // Touched before the protocol and its patient are read. deletePatient touches the same
        // guard before it counts locked protocols, so the two cannot both decide on a state the
        // other is about to change.
        core::touchGuard(c, core::guard::ProtocolLocks);
        const QString refusal = core::recheckRight(c, actor, protocolAdminAllowed);
        if (!refusal.isEmpty())
            return refusal;
        // Holds the protocol row and finds its patient, whose row is then read with a share lock
        // that keeps it from being deleted before this transaction ends. A null id_pac that passes
        // the test below equals no patient key, so the lock is refused.
        const QVariant patient =
            c.scalar(QStringLiteral("SELECT `id_pac` FROM archiv WHERE `key` = ? FOR UPDATE"), {key});
        if (!patient.isValid())
            return QString(); // gone meanwhile: nothing to lock
        // A locked protocol keeps its patient.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM pacients WHERE `key` = ? LOCK IN SHARE MODE"), {patient})
                .toLongLong()
            == 0)
            return QStringLiteral("Pacient protokolu byl mezitím smazán, protokol nelze uzavřít.");
        // Locking a protocol that is locked already changes nothing and also returns an empty
        // string.
        c.execute(QStringLiteral("UPDATE archiv SET `lock` = 1 WHERE `key` = ?"), {key});
        return QString();
    });
}

QString correctionEntry(const QDateTime &now, const QString &prijmeni, const QString &jmeno, const QString &text)
{
    // The leading line break puts an entry on a line of its own when it is appended to earlier
    // ones. In the format MM is the month and mm the minutes.
    return QStringLiteral("\r\nDne: ") + now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(", ") +
           prijmeni + QLatin1Char(' ') + jmeno + QStringLiteral(":\r\n- ") + text;
}

QString appendCorrection(const QString &connectionString, qint64 key, const QString &entry,
                         const core::Actor &actor)
{
    db::Connection c(connectionString);
    return db::inTransaction(c, [&]() -> QString {
        const QString refusal = core::recheckRight(c, actor, registerWriteAllowed);
        if (!refusal.isEmpty())
            return refusal;
        // The lock test and the append are one statement, so two corrections added at once are
        // both kept. Without COALESCE the first entry would be lost, because CONCAT with a null
        // gives null.
        const qint64 n = c.execute(QStringLiteral("UPDATE archiv SET `korekce_fields` = "
                                                  "CONCAT(COALESCE(`korekce_fields`, ''), ?) "
                                                  "WHERE `key` = ? AND `lock` <> 0"),
                                   {entry, key});
        // No row changed means either an open protocol or a missing one; both get the same
        // message.
        if (n == 0)
            return QStringLiteral("Korekci lze přidat jen k uzavřenému protokolu.");
        return QString();
    });
}

QString readCorrections(const QString &connectionString, qint64 key)
{
    db::Connection c(connectionString);
    return c.scalar(QStringLiteral("SELECT `korekce_fields` FROM archiv_prot WHERE `key` = ?"), {key}).toString();
}

NewProtocolQuestion newProtocolQuestion(const QString &caption)
{
    QString c = caption;
    // Here the word goes without its blank. The caption "ABCDEFG" gives the sample
    // "ABCDEFGXX/XXXX" and the default answer "ABCDE"; "Protokol ABCDEFG" keeps the blank and
    // gives " ABCD".
    c.remove(QStringLiteral("Protokol"), Qt::CaseSensitive);
    return {QStringLiteral("Zadejte číslo nového dokumentu, například: ") + c + QStringLiteral("XX/XXXX, ") +
                QStringLiteral("\r\n\r\nXX/XXXX - číslo biopsie"),
            QStringLiteral("Přidat nový dokument:"), c.left(5)};
}

void setProtocolButtons(ProtocolButtons &b, bool disable, int userType)
{
    // Enabling leaves korekce and pristup as they were; selectProtocolButtons sets them from the
    // lock afterwards.
    if (disable) {
        b.pdf = b.del = b.edit = b.korekce = b.pristup = false;
    } else {
        b.pdf = b.del = b.edit = true;
    }
    // Has to follow the branch above, which may just have switched del on.
    if (!protocolAdminAllowed(userType))
        b.pristup = b.del = b.design = false;
}

void selectProtocolButtons(ProtocolButtons &b, bool locked, int userType)
{
    setProtocolButtons(b, false, userType);
    // Overwrites del and pristup without regard to the user's type, which is why the rights test
    // is repeated at the end. For type 0 an open protocol ends with edit on and del, pristup and
    // korekce off.
    b.edit = b.del = b.pristup = !locked;
    b.korekce = locked;
    if (!protocolAdminAllowed(userType))
        b.pristup = b.del = b.design = false;
}

QList<PreviewField> previewFields(const QStringList &dataFields, const QStringList &typeFields,
                                  const QStringList &poziceFields)
{
    QList<PreviewField> out;
    // Five values give n = 3, so the loop handles the values at 0 to 2; fewer than three values
    // give an empty preview.
    const int n = int(dataFields.size()) - 2; // the values end with two empty items
    for (int i = 1; i <= n; ++i) {
        // The type list is shifted by one against the other two: field i has its type at index i,
        // but its value and position at i - 1. A missing or non-numeric type reads as 0 and is
        // skipped.
        const int type = typeFields.value(i).trimmed().toInt();
        if (type < 1 || type > 4)
            continue;
        // The items are top, left, height and width, in this order, as their use in the rectangle
        // shows.
        const QStringList pos = poziceFields.value(i - 1).split(QLatin1Char('~'));
        // Stored positions place nothing far outside the preview.
        auto v = [&pos](int k) {
            return documents::itemNumberIn(pos.value(k), -documents::kMaxFormTwips, documents::kMaxFormTwips);
        };
        // 15 twips make one pixel at 96 dpi; 0.7 is the preview's scale.
        auto px = [](double tw) { return tw / 15.0 * 0.7; };
        PreviewField f;
        f.label = type == 1;
        f.text = dataFields.value(i - 1);
        if (type == 3)
            core::replaceAll(f.text, u"\r\n", u" ");
        f.color = type == 1 ? 0x000040u : 0x000080u;
        // Offsets are added before rounding. The position "1500~3000~300~1500" gives left 140 - 10
        // = 130, top 70 - 30 = 40, width 70 + 3 = 73 and height 14 - 1 = 13.
        f.rect = QRect(int(std::lround(px(v(1)) - 10)), int(std::lround(px(v(0)) - 30)),
                       int(std::lround(px(v(3)) + 3)), int(std::lround(px(v(2)) - 1)));
        out.append(f);
    }
    return out;
}

} // namespace tv::protocols
