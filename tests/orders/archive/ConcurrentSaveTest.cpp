// Eight programs save their own orders field by field at once on one
// database (one of them as a pharmacy login): afterwards every order holds
// its program's last edit and nothing else changed, and the state the
// server keeps for the list is that of the rule.
#include "tests/orders/archive/ArchiveTestDb.h"
#include "tests/orders/archive/StoredStateCheck.h"

#include <QProcess>

#include <gtest/gtest.h>

using tv::db::Connection;

namespace {

class ConcurrentSaveTest : public tv::test::ArchiveDbTest {};

// A row whose full save writes back what it holds.
QVariantHash initialRow(const QString &author, int i)
{
    QVariantHash r{{"Cis_obj", QString("%1/01012026").arg(i, 4, 10, QChar('0'))},
                   {"Typ", "1"}, {"Autor", author}, {"Firma", "Firma " + author}, {"Pobocka", "K"},
                   {"Adres", "Ulice"}, {"PSC", "11000"}, {"Mesto", "Praha"}, {"Tel", "1"}, {"Fax", "2"},
                   {"Castka", "0,00#0,00#"}, {"Poc10", "1,00"}, {"Prikazce", "#GRANTU#pozn"}, {"Text1", "pozn#"},
                   {"GRANT", "12"}, {"Cis_global", "g"}, {"objWF", ""}, {"objZauct", "z"}, {"Dat_vyriz", ""},
                   {"file_html_text", "<P>it's</P>"}, {"SpravceRozp", "S"}, {"coml", 0}};
    for (int k = 1; k <= 8; ++k) {
        r.insert(QString("LineRec%1").arg(k), QString("zboží %1#%2,00").arg(k).arg(k));
        r.insert(QString("Poc%1").arg(k), QString::number(k));
    }
    return r;
}

} // namespace

TEST_F(ConcurrentSaveTest, EightProgramsSaveTheirOwnOrders)
{
    const int programs = 8, orders = 50;
    QHash<qint64, QVariantHash> expected;
    int n = 0;
    for (int p = 0; p < programs; ++p) {
        const QString author = QString("P%1").arg(p);
        for (int k = 1; k <= orders; ++k) {
            QVariantHash r = initialRow(author, ++n);
            const qint64 nom = addOrder(r);
            r.insert("objWF", QString("L%1-%2").arg(author).arg(k));
            r.insert("Castka", QString("%1,00#0,00#").arg(k * 10));
            r.insert("Dat_vyriz", "01.02.2026");
            if (p != programs - 1) // the pharmacy login writes three columns only
                r.insert("Cis_global", "via " + author);
            expected.insert(nom, r);
        }
    }
    const qint64 untouched = addOrder(initialRow("nobody", ++n));
    expected.insert(untouched, initialRow("nobody", n));

    QList<QProcess *> running;
    for (int p = 0; p < programs; ++p) {
        auto *proc = new QProcess;
        proc->setProcessChannelMode(QProcess::ForwardedChannels);
        proc->start(PANEL_SAVE_WORKER, {work_, QString("P%1").arg(p), p == programs - 1 ? "3" : "2"});
        running << proc;
    }
    for (QProcess *proc : running) {
        EXPECT_TRUE(proc->waitForFinished(300000));
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0);
        delete proc;
    }

    Connection c(work_);
    tv::db::Recordset rs = c.openRecordset("SELECT * FROM ArchObj ORDER BY nom");
    int rows = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++rows) {
        const qint64 nom = rs.value("nom").toLongLong();
        const QVariantHash &e = expected.value(nom);
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            if (it.key() == "Dat_obj")
                continue;
            EXPECT_EQ(rs.text(it.key()), it.value().toString()) << nom << " " << it.key().toStdString();
        }
    }
    EXPECT_EQ(rows, programs * orders + 1);
    const QStringList wrong = tv::test::wrongStoredStates(c);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}
