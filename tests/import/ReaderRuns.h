// Every reader of an export run on one file against the real server, each
// in a transaction undone after its tables are read: the account list, the
// postings (debit side of 2023), the budget and the file check.
#pragma once

#include "ImportFixture.h"

#include "import/AccountListImport.h"
#include "import/FileCheck.h"
#include "import/ImportEngine.h"
#include "import/budget/BudgetImport.h"

namespace tv::test {

// "1 234,50", "-12,00": an amount in hundredths as a sheet shows it.
inline QString czechAmount(qint64 cents)
{
    QString whole = QString::number(std::abs(cents) / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + u','
        + QStringLiteral("%1").arg(std::abs(cents) % 100, 2, 10, QChar(u'0'));
}

class ReaderRunsTest : public ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        defineBudgetLayout();
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), ('6', 'Výnosy'), ('3', 'Závazky')");
        exec("INSERT INTO GrantyPlan (_grant, Poskytnute) VALUES ('12', '1,00'), ('13', '1,00')");
    }

    QString write(const QByteArray &bytes) { return bytesFile(bytes); }

    // Each import in its transaction, undone after its tables are read.
    struct Outcome {
        QStringList rows;
        QString refusal;
        import::ImportResult result;
    };

    Outcome accountList(const QString &file)
    {
        return undone([&](Outcome &o) {
            import::ImportProgress progress;
            o.result = import::importAccountList(conn_, file, progress, dir_.path());
            o.rows = rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id");
        });
    }

    Outcome postings(const QString &file)
    {
        return undone([&](Outcome &o) {
            import::ImportProgress progress;
            o.result = import::ImportTextFile(conn_, debitPostingsOf2023(file, dir_.path(), import::loadGroupTexts(conn_)),
                                      progress);
            o.rows = rows("SELECT DATE_FORMAT(Datum, '%d.%m.%Y'), Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, "
                          "`MD/DAL` FROM ImportUctyCastky ORDER BY id");
        });
    }

    Outcome budget(const QString &file)
    {
        return undone([&](Outcome &o) {
            import::ImportProgress progress;
            import::ImportRequest r;
            r.fileName = file;
            r.tempFolder = dir_.path();
            import::importBudget(conn_, r, import::BudgetAccountFilter::parse(QString()), std::nullopt, progress, &o.result);
            o.rows = rows("SELECT Ucet, NazevUctu, `Grant`, Castka, `Text` FROM RozpocetFakt ORDER BY id")
                + rows("SELECT _grant, Poskytnute FROM GrantyPlan ORDER BY _grant");
        });
    }

    // accounts: the account list the check compares with (501 and 321 when
    // not given).
    Outcome check(const QString &file, const QSet<QString> &accounts = {})
    {
        Outcome o;
        import::ImportProgress progress;
        try {
            import::FileCheckRequest request = checkOf2023(file, dir_.path());
            if (!accounts.isEmpty())
                request.accounts = accounts;
            const import::FileCheckResult c = import::CheckImportFile(request, progress);
            o.rows = c.lines.all();
            o.rows << c.md.text() + u'|' + c.dal.text();
            o.result.notes = c.notes;
            o.result.linesNoRow = c.linesNoRow;
            o.result.noRowLines = c.noRowLines;
            o.result.linesNoDate = c.linesNoDate;
        } catch (const std::runtime_error &e) {
            o.refusal = QString::fromUtf8(e.what());
        }
        return o;
    }

private:
    template <class Work> Outcome undone(Work &&work)
    {
        Outcome o;
        try {
            const tv::db::ReadCommitted level(conn_); // as an import job reads
            tv::db::Transaction tx(conn_);
            work(o);
        } catch (const std::runtime_error &e) {
            o.refusal = QString::fromUtf8(e.what());
        }
        return o;
    }
};

} // namespace tv::test
