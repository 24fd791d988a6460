// tarvido-demo-import: writes a small accounting export of the demo grants
// (cp1250, in the column layout of the settings file's DEFINE POZICE TAB)
// and runs it through the postings import, the class rows, the update of the
// imported amounts, the tree build and Castka3, in one transaction on the
// grants database the settings name. Used by the demo set-up.
//   tarvido-demo-import <export file> <year>
#include "core/Connections.h"
#include "import/ImportEngine.h"
#include "import/ImportRules.h"
#include "import/RowInserter.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <iostream>

using namespace tv::import;

namespace {

// Lines of postings over the demo grants and account groups.
bool writeExport(const QString &path, int year, const PostingsLayout &l)
{
    struct Account { const char *ucet; const char *nazev; const char *text; };
    const Account costs[] = {
        {"501100", "Laboratorní materiál", "Chemikálie a spotřební materiál"},
        {"501200", "Drobný majetek", "Pipety, stojany"},
        {"502100", "Elektřina", "Elektřina - záloha"},
        {"503100", "Voda", "Vodné a stočné"},
        {"518200", "Servis přístrojů", "Kalibrace a servis"},
        {"518300", "Cestovné služby", "Konferenční poplatek"},
    };
    const char *grants[] = {"1001", "1002"};
    const int columns = 1 + std::max({l.datum, l.doklad, l.text, l.castka, l.ucetMd, l.ucetDal, l.grantMd,
                                      l.grantDal, l.nazevMd, l.nazevDal});
    QStringList header(columns);
    header[l.datum] = QStringLiteral("Datum");
    header[l.castka] = QStringLiteral("Castka");
    QByteArray out = tv::cp1250::encode(header.join(u'\t')) + "\r\n";
    for (int i = 0; i < 3000; ++i) {
        const Account &a = costs[(i * 7) % 6];
        QStringList f(columns);
        f[l.datum] = QDate(year, 1, 1).addDays((i * 13) % 365).toString(QStringLiteral("dd.MM.yyyy"));
        f[l.doklad] = QStringLiteral("FP-%1").arg(i + 1, 5, 10, QChar(u'0'));
        f[l.text] = QString::fromUtf8(a.text);
        f[l.castka] = QStringLiteral("%1,%2").arg(5 + (i * 37) % 95).arg((i * 11) % 100, 2, 10, QChar(u'0'));
        f[l.ucetMd] = QString::fromUtf8(a.ucet);
        f[l.ucetDal] = QStringLiteral("321000");
        f[l.grantMd] = QString::fromUtf8(grants[i % 3 == 0 ? 1 : 0]);
        f[l.grantDal] = f[l.grantMd];
        f[l.nazevMd] = QString::fromUtf8(a.nazev);
        f[l.nazevDal] = QStringLiteral("Dodavatelé");
        out += tv::cp1250::encode(f.join(u'\t')) + "\r\n";
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::cerr << "usage: tarvido-demo-import <export file> <year>\n";
        return 2;
    }
    const int year = args[2].toInt();
    const PostingsLayout layout = PostingsLayout::fromSettings();
    if (!layout.complete()) {
        std::cerr << noPositionsMessage().toStdString() << '\n';
        return 1;
    }
    if (!writeExport(args[1], year, layout)) {
        std::cerr << "cannot write " << args[1].toStdString() << '\n';
        return 1;
    }
    try {
        tv::db::Connection conn(tv::core::ConnStrGranty());
        ImportProgress progress;
        tv::db::Transaction tx(conn);
        ImportRequest r;
        r.fileName = args[1];
        r.dateFrom = QStringLiteral("01.01.%1").arg(year);
        r.dateTo = QStringLiteral("31.12.%1").arg(year);
        r.groupTexts = loadGroupTexts(conn);
        r.side = QStringLiteral("MD");
        const ImportResult result = ImportTextFile(conn, r, progress);
        updateImportedAmounts(conn, progress);
        BuildGrantTree(conn, progress);
        SetCastka3FromTree(conn);
        tx.commit();
        std::cout << "Demo postings imported: " << result.rows << " rows.\n";
    } catch (const tv::db::DbError &e) {
        std::cerr << e.text().toStdString() << '\n';
        return 1;
    } catch (const RowInsertError &e) {
        std::cerr << e.error.text().toStdString() << " (line " << e.line << ")\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
