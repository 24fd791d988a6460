// The postings export of the import benchmarks: line i of a file in the test
// layout (Datum, Doklad, Text, Castka, Ucet MD, Ucet DAL, Grant MD, Grant
// DAL, Nazev MD, Nazev DAL), dates over a year, debit accounts 5xxxxx out of
// `debitAccounts`, 89 credit accounts 3xxx, 1,000 grants, texts with Czech
// letters.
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

// The values of line i of the export: what the generator writes, and what
// the benchmarks expect the import to store.
struct PostingsExportValues {
    QDate date;
    QString doklad;       // "D<i>"
    QString text;         // "Položka <i mod 100>"
    qint64 hundredths;    // the amount
    QString debitAccount; // 5xxxxx
    QString creditAccount; // 3xxx
    QString grant;        // 100000-100999, on both sides
    QString debitName = QStringLiteral("Materiál");
    QString creditName = QStringLiteral("Dodavatelé");
};

inline PostingsExportValues postingsExportValues(int i, int debitAccounts)
{
    static const QDate first(2024, 1, 1);
    PostingsExportValues v;
    v.date = first.addDays(i % 366);
    v.doklad = QStringLiteral("D%1").arg(i);
    v.text = QStringLiteral("Položka %1").arg(i % 100);
    v.hundredths = qint64(i % 99731) * 100 + i % 100;
    v.debitAccount = QStringLiteral("5%1").arg(i % debitAccounts, 5, 10, QChar(u'0'));
    v.creditAccount = QStringLiteral("3%1").arg(i % 89, 3, 10, QChar(u'0'));
    v.grant = QString::number(100000 + i % 1000);
    return v;
}

// Line i as the export holds it (the amount without thousands groups).
inline QString postingsExportLine(int i, int debitAccounts)
{
    const PostingsExportValues v = postingsExportValues(i, debitAccounts);
    return QStringLiteral("%1\t%2\t%3\t%4,%5\t%6\t%7\t%8\t%8\t%9\t%10")
        .arg(v.date.toString(QStringLiteral("dd.MM.yyyy")), v.doklad, v.text)
        .arg(v.hundredths / 100)
        .arg(v.hundredths % 100, 2, 10, QChar(u'0'))
        .arg(v.debitAccount, v.creditAccount, v.grant, v.debitName, v.creditName);
}

// Writes the export of `lines` lines in windows-1250 with CR LF.
inline void writePostingsExport(const QString &path, int lines, int debitAccounts)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bench file");
    out.write(kPostingsExportHeader);
    QByteArray buf;
    for (int i = 0; i < lines; ++i) {
        const QString line = postingsExportLine(i, debitAccounts);
        buf += cp1250::encode(line) + "\r\n";
        if (buf.size() > (1 << 20)) {
            out.write(buf);
            buf.clear();
        }
    }
    out.write(buf);
}

} // namespace tv::bench
