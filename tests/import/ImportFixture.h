// A grants database of its own, the run's system database with a logged-in
// user of type 2, the settings pointing at them with the postings layout of
// the test exports, a temporary folder for exports and
// chunks, and small helpers to write exports and read tables back.
#pragma once

#include "core/Globals.h"
#include "core/commands/ImportColumns.h"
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

// A posting line of the test layout.
inline QString postingLine(const QString &date, const QString &amount, const QString &md, const QString &dal,
                           const QString &grant = QStringLiteral("12"), const QString &doklad = QStringLiteral("FP1"))
{
    return QStringList{date, doklad, QStringLiteral("Text"), amount, md, dal, grant, grant,
                       QStringLiteral("Název MD"), QStringLiteral("Název DAL")}
        .join(u'\t');
}

} // namespace tv::test
