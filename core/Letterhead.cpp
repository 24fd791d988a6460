/*
 * Opens the system database, fills gaps in one settings row and copies the row into the globals.
 * The gaps are filled on the current record and saved by a single update; the columns concerned
 * are read from the record set only after that, so a value just filled in reaches the globals as
 * well. A database error ends the run and is handed to the caller as text.
 */
#include "core/Letterhead.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"


namespace tv::core {

LetterheadDefaults letterheadDefaults()
{
    // The organisation's own values are kept in sys_nastaveni by the settings
    // window; a NULL column only gets an empty text.
    return {};
}

namespace {

// Seconds from 1970-01-01 00:00:00 to the local date and time of `now`.
qint64 localSecondsSince1970(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    // The local clock time is relabelled as UTC, so no zone offset is taken off: 01:00 local time
    // on 1970-01-01 gives 3600 whatever the zone.
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

bool LoadLetterhead(const QDateTime &now, QString *error)
{
    try {
        db::Connection conn(ConnStrSys());
        db::Recordset rs = conn.openTable(QStringLiteral("sys_nastaveni"));
        // The sort decides which row is current after opening, and so which one is filled in and
        // read.
        rs.setSort(QStringLiteral("id"));
        if (rs.eof())
            return true;

        Globals &g = globals();
        g.InstFirma = rs.text(QStringLiteral("Firma"));
        g.InstAdresa = rs.text(QStringLiteral("Adresa"));

        const LetterheadDefaults def = letterheadDefaults();
        const std::pair<const char *, QString> nullDefaults[] = {
            {"PSC", def.psc}, {"Mesto", def.mesto}, {"ICO", def.ico}, {"DIC", def.dic},
            {"Cislo uctu", def.cisloUctu}, {"Nazev banky", def.nazevBanky},
        };
        bool changed = false;
        for (const auto &[field, value] : nullDefaults) {
            // Only NULL takes a default here; a column that holds an empty text keeps it, unlike
            // the two columns below.
            if (rs.isNull(QString::fromLatin1(field))) {
                rs.setValue(QString::fromLatin1(field), value);
                changed = true;
            }
        }
        if (rs.text(QStringLiteral("Cislo uctu_2")).isEmpty()) {
            rs.setValue(QStringLiteral("Cislo uctu_2"), QString::fromLatin1(kNoSecondAccount));
            changed = true;
        }
        // Written once: later runs find a text here and keep the first time.
        if (rs.text(QStringLiteral("newdate_ucet")).isEmpty()) {
            rs.setValue(QStringLiteral("newdate_ucet"), QString::number(localSecondsSince1970(now)));
            changed = true;
        }
        if (changed)
            rs.update();

        g.InstPSC = rs.text(QStringLiteral("PSC")).trimmed();
        g.InstMesto = rs.text(QStringLiteral("Mesto")).trimmed();
        g.InstICO = rs.text(QStringLiteral("ICO")).trimmed();
        g.InstDIC = rs.text(QStringLiteral("DIC")).trimmed();
        g.InstCisloUctu = rs.text(QStringLiteral("Cislo uctu")).trimmed();
        g.InstNazevBanky = rs.text(QStringLiteral("Nazev banky")).trimmed();
        g.InstCisloUctu2 = rs.text(QStringLiteral("Cislo uctu_2")).trimmed();
        g.InstNewdateUcet = rs.text(QStringLiteral("newdate_ucet")).trimmed();
        rs.close();
        return true;
    } catch (const db::DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
}

} // namespace tv::core
