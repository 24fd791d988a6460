// A grants database of its own, the run's system database with a logged-in
// user of type 2, the settings pointing at them with the postings layout of
// the test exports, a temporary folder for exports and
// chunks, and small helpers to write exports and read tables back.
#pragma once

#include "core/Globals.h"
#include "core/commands/ImportColumns.h"
#include "import/FileCheck.h"
#include "import/ImportEngine.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tv::test {

// Export columns: 1 Datum, 2 Doklad, 3 Text, 4 Castka, 5 Ucet MD, 6 Ucet DAL,
// 7 Grant MD, 8 Grant DAL, 9 Nazev MD, 10 Nazev DAL.
inline const QString kExportHeader =
    QStringLiteral("Datum\tDoklad\tText\tCastka\tUcet MD\tUcet DAL\tGrant MD\tGrant DAL\tNazev MD\tNazev DAL");

class ImportDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        core::resetGlobals();
        ASSERT_TRUE(dir_.isValid());
        QFile::remove(settings::userStore().path());
        createSystemDatabases(); // the users' rows the writes read again
        logIn(2);
        definePostingsLayout();
        cs_ = createTestDatabase(QStringLiteral("imp"), {QStringLiteral("tarvido_granty.sql")});
        conn_.open(cs_);
    }
    void TearDown() override
    {
        conn_.close();
        DbTest::TearDown();
    }

    // Logs a new user of `type` in (UserType, UserKey) and returns his key.
    qint64 logIn(int type)
    {
        const qint64 key = addTestUser(type, QStringLiteral("imp%1").arg(++users_));
        core::globals().UserType = short(type);
        core::globals().UserKey = key;
        return key;
    }

    static void definePostingsLayout()
    {
        settings::ProfileFile ini = settings::settingsFile();
        const char *keys[] = {"Datum", "Doklad", "Text", "Castka", "Ucet MD", "Ucet DAL",
                              "Grant MD", "Grant DAL", "Nazev MD", "Nazev DAL"};
        for (int i = 0; i < 10; ++i) {
            ini.write(core::kImportTabSection, keys[i], QString::number(i + 1));
            ini.write(core::kImportTabSection, QStringLiteral("N_") + keys[i], keys[i]);
        }
    }

    // The budget layout of the test exports: account, name, cost centre,
    // balance and currency in columns 1 to 5.
    static void defineBudgetLayout()
    {
        settings::ProfileFile ini = settings::settingsFile();
        for (auto [k, v] : {std::pair{"N_Ucet", "1"}, {"N_Nazev", "2"}, {"N_Stredisko", "3"}, {"N_Stav", "4"},
                            {"N_Mena", "5"}})
            ini.write(core::kImportTab2Section, k, v);
    }

    // An export in cp1250 with the header line and CR LF line ends.
    QString exportFile(const QStringList &lines, const QString &name = QStringLiteral("export.txt"))
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp1250::encode((QStringList{kExportHeader} + lines).join(QStringLiteral("\r\n")) + "\r\n"));
        return path;
    }

    // A file of its own holding `bytes` as they are.
    QString bytesFile(const QByteArray &bytes)
    {
        const QString path = dir_.filePath(QStringLiteral("bytes%1.txt").arg(++files_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Rows of a query, each its fields joined by "|".
    QStringList rows(const QString &sql)
    {
        QStringList out;
        db::Recordset rs = conn_.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields << rs.value(i).toString();
            out << fields.join(u'|');
        }
        return out;
    }

    void exec(const QString &sql) { conn_.execute(sql); }

    QTemporaryDir dir_;
    QString cs_;
    db::Connection conn_;
    int users_ = 0;
    int files_ = 0;
};

// The import of the debit side of 2023's postings in `file`, its chunks in
// `folder`, with the account groups `groups`.
inline import::ImportRequest debitPostingsOf2023(const QString &file, const QString &folder,
                                                 const QStringList &groups)
{
    import::ImportRequest r;
    r.fileName = file;
    r.dateFrom = QStringLiteral("01.01.2023");
    r.dateTo = QStringLiteral("31.12.2023");
    r.groupTexts = groups;
    r.side = QStringLiteral("MD");
    r.tempFolder = folder;
    return r;
}

// The check of 2023's postings in `file` against an account list of 501
// and 321, its chunks in `folder`.
inline import::FileCheckRequest checkOf2023(const QString &file, const QString &folder)
{
    import::FileCheckRequest r;
    r.fileName = file;
    r.from = QDate(2023, 1, 1);
    r.to = QDate(2023, 12, 31);
    r.accounts = {QStringLiteral("501"), QStringLiteral("321")};
    r.tempFolder = folder;
    return r;
}

// A posting line of the test layout.
inline QString postingLine(const QString &date, const QString &amount, const QString &md, const QString &dal,
                           const QString &grant = QStringLiteral("12"), const QString &doklad = QStringLiteral("FP1"))
{
    return QStringList{date, doklad, QStringLiteral("Text"), amount, md, dal, grant, grant,
                       QStringLiteral("Název MD"), QStringLiteral("Název DAL")}
        .join(u'\t');
}

} // namespace tv::test
