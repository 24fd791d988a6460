// The postings export of the import benchmarks: line i of a file in the test
// layout (Datum, Doklad, Text, Castka, Ucet MD, Ucet DAL, Grant MD, Grant
// DAL, Nazev MD, Nazev DAL), dates over a year, debit accounts 5xxxxx out of
// `debitAccounts`, credit accounts 3xxxxx, 89 grants, texts with Czech letters.
#pragma once

#include "bench/BenchDatabase.h"
#include "core/commands/ImportColumns.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace tv::bench {

inline const QByteArray kPostingsExportHeader =
    "Datum\tDoklad\tText\tCastka\tUcet MD\tUcet DAL\tGrant MD\tGrant DAL\tNazev MD\tNazev DAL\r\n";

// The settings of that layout: the ten columns in their order, each named
// by its key.
inline void definePostingsLayout()
{
    settings::ProfileFile ini = settings::settingsFile();
    const char *keys[] = {"Datum",    "Doklad",    "Text",     "Castka",    "Ucet MD",
                          "Ucet DAL", "Grant MD", "Grant DAL", "Nazev MD", "Nazev DAL"};
    for (int i = 0; i < 10; ++i) {
        ini.write(core::kImportTabSection, keys[i], QString::number(i + 1));
        ini.write(core::kImportTabSection, QStringLiteral("N_") + keys[i], QString::fromLatin1(keys[i]));
    }
}

// A grants database of its own, named from `prefix`, with the account
// groups 5 and 3 that the export's debit and credit accounts lie in; its name.
inline QString createPostingsBenchDatabase(const QString &prefix)
{
    const QString database = test::uniqueDatabaseName(prefix);
    createBenchDatabase(database, {QStringLiteral("tarvido_granty.sql")});
    test::runScript(database, QStringLiteral("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), "
                                             "('3', 'Závazky');\n"));
    return database;
}

inline QString postingsExportLine(int i, int debitAccounts)
{
    static const QDate first(2024, 1, 1);
    return QStringLiteral("%1\tD%2\tPoložka %3\t%4,%5\t5%6\t3%7\t%8\t%8\tMateriál\tDodavatelé")
        .arg(first.addDays(i % 366).toString(QStringLiteral("dd.MM.yyyy")))
        .arg(i)
        .arg(i % 100)
        .arg(i % 99731)
        .arg(i % 100, 2, 10, QChar(u'0'))
        .arg(i % debitAccounts, 5, 10, QChar(u'0'))
        .arg(i % 89, 3, 10, QChar(u'0'))
        .arg(100000 + i % 1000);
}

// Writes the export of `lines` lines in windows-1250 with CR LF; `also`, when
// set, is handed each line as it is written.
template <class Also = std::nullptr_t>
void writePostingsExport(const QString &path, int lines, int debitAccounts, Also &&also = nullptr)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bench file");
    out.write(kPostingsExportHeader);
    QByteArray buf;
    for (int i = 0; i < lines; ++i) {
        const QString line = postingsExportLine(i, debitAccounts);
        buf += cp1250::encode(line) + "\r\n";
        if constexpr (!std::is_same_v<std::decay_t<Also>, std::nullptr_t>)
            also(line);
        if (buf.size() > (1 << 20)) {
            out.write(buf);
            buf.clear();
        }
    }
    out.write(buf);
}

} // namespace tv::bench
