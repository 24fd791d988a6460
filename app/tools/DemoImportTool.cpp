// tarvido-demo-import: the demo set-up's accounting data.
//   tarvido-demo-import --settings <demo settings file>
//     writes the demo's settings (export column layout, accounts the file
//     check leaves out, the town in the locative) into the settings file,
//     each key only where the settings file lacks it.
//   tarvido-demo-import <export file> <year>
//     writes an account-list export of the demo grants ("demo-accounts.txt"
//     beside the export file) and a postings export (cp1250, in the column
//     layout and with the header names of the settings file's DEFINE POZICE
//     TAB), and runs them through the account-list import, the postings
//     import, the update of the imported amounts, the tree build and
//     Castka3 in one transaction on the grants database the settings name;
//     then recalculates the account groups of every grant, as "Přepočet
//     všech GRANTu" does.
#include "core/Connections.h"
#include "core/commands/ImportColumns.h"
#include "grants/drawing/DrawingStore.h"
#include "import/AccountListImport.h"
#include "import/ImportEngine.h"
#include "import/ImportGuard.h"
#include "import/ImportRules.h"
#include "import/RowInserter.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iostream>

using namespace tv::import;

namespace {

struct Account {
    const char *ucet;
    const char *nazev;
    const char *text;
};
const Account kCosts[] = {
    {"501100", "Laboratorní materiál", "Chemikálie a spotřební materiál"},
    {"501200", "Drobný majetek", "Pipety, stojany"},
    {"502100", "Elektřina", "Elektřina - záloha"},
    {"503100", "Voda", "Vodné a stočné"},
    {"518200", "Servis přístrojů", "Kalibrace a servis"},
    {"518300", "Cestovné služby", "Konferenční poplatek"},
};
const char *const kGrants[] = {"1001", "1002"};

bool writeFile(const QString &path, const QStringList &lines)
{
    const QByteArray out = tv::cp1250::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// The accountancy's account list: every cost account under each grant.
bool writeAccounts(const QString &path)
{
    QStringList lines{QStringLiteral("Účet\tNázev účtu\tGRANT")};
    for (const char *grant : kGrants)
        for (const Account &a : kCosts)
            lines << QStringList{QString::fromUtf8(a.ucet), QString::fromUtf8(a.nazev), QString::fromUtf8(grant)}
                         .join(u'\t');
    return writeFile(path, lines);
}

// Lines of postings over the demo grants and account groups, under the
// header names the postings window checks.
bool writeExport(const QString &path, int year, const PostingsLayout &l)
{
    using namespace tv::core;
    const int columns = 1 + std::max({l.datum, l.doklad, l.text, l.castka, l.ucetMd, l.ucetDal, l.grantMd,
                                      l.grantDal, l.nazevMd, l.nazevDal});
    QStringList header(columns);
    header[l.datum] = GetPoziceN_Datum();
    header[l.doklad] = GetPoziceN_Doklad();
    header[l.text] = GetPoziceN_Text();
    header[l.castka] = GetPoziceN_Castka();
    header[l.ucetMd] = GetPoziceN_UcetMD();
    header[l.ucetDal] = GetPoziceN_UcetDAL();
    header[l.grantMd] = GetPoziceN_GrantMD();
    header[l.grantDal] = GetPoziceN_GrantDAL();
    header[l.nazevMd] = GetPoziceN_NazevMD();
    header[l.nazevDal] = GetPoziceN_NazevDAL();
    QStringList lines{header.join(u'\t')};
    for (int i = 0; i < 3000; ++i) {
        const Account &a = kCosts[(i * 7) % 6];
        QStringList f(columns);
        f[l.datum] = QDate(year, 1, 1).addDays((i * 13) % 365).toString(QStringLiteral("dd.MM.yyyy"));
        f[l.doklad] = QStringLiteral("FP-%1").arg(i + 1, 5, 10, QChar(u'0'));
        f[l.text] = QString::fromUtf8(a.text);
        f[l.castka] = QStringLiteral("%1,%2").arg(5 + (i * 37) % 95).arg((i * 11) % 100, 2, 10, QChar(u'0'));
        f[l.ucetMd] = QString::fromUtf8(a.ucet);
        f[l.ucetDal] = QStringLiteral("321000");
        f[l.grantMd] = QString::fromUtf8(kGrants[i % 3 == 0 ? 1 : 0]);
        f[l.grantDal] = f[l.grantMd];
        f[l.nazevMd] = QString::fromUtf8(a.nazev);
        f[l.nazevDal] = QStringLiteral("Dodavatelé");
        lines << f.join(u'\t');
    }
    return writeFile(path, lines);
}

// Every key of the demo settings file that the settings file lacks.
int mergeSettings(const QString &demoFile)
{
    const tv::settings::ProfileFile demo(demoFile);
    if (!demo.exists()) {
        std::cerr << "missing " << demoFile.toStdString() << '\n';
        return 1;
    }
    tv::settings::ProfileFile ini = tv::settings::settingsFile();
    for (const QString &section : demo.sections()) {
        QList<std::pair<QString, QString>> missing;
        for (const QString &key : demo.keys(section))
            if (!ini.value(section, key))
                missing.append({key, demo.value(section, key).value_or(QString())});
        QString error;
        if (!missing.isEmpty() && !ini.writeMany(section, missing, &error)) {
            std::cerr << error.toStdString() << '\n';
            return 1;
        }
    }
    return 0;
}

int importDemo(const QString &exportFile, int year)
{
    const PostingsLayout layout = PostingsLayout::fromSettings();
    if (!layout.complete()) {
        std::cerr << noPositionsMessage().toStdString() << '\n';
        return 1;
    }
    const QString accountsFile = QFileInfo(exportFile).dir().filePath(QStringLiteral("demo-accounts.txt"));
    if (!writeAccounts(accountsFile) || !writeExport(exportFile, year, layout)) {
        std::cerr << "cannot write " << exportFile.toStdString() << '\n';
        return 1;
    }
    tv::db::Connection conn(tv::core::ConnStrGranty());
    ImportProgress progress;
    ImportResult result;
    runImportJob(conn, ImportGuard::Tree, [&] {
        importAccountList(conn, accountsFile, progress);
        ImportRequest r;
        r.fileName = exportFile;
        r.dateFrom = QStringLiteral("01.01.%1").arg(year);
        r.dateTo = QStringLiteral("31.12.%1").arg(year);
        r.groupTexts = loadGroupTexts(conn);
        r.side = QStringLiteral("MD");
        result = ImportTextFile(conn, r, progress);
        updateImportedAmounts(conn, progress);
        BuildGrantTree(conn, progress);
        SetCastka3FromTree(conn);
        return true;
    });
    tv::grants::recalcAllGrants(conn, QStringLiteral("0"));
    std::cout << "Demo postings imported: " << result.rows << " rows.\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::cerr << "usage: tarvido-demo-import <export file> <year>\n"
                     "       tarvido-demo-import --settings <demo settings file>\n";
        return 2;
    }
    if (args[1] == QLatin1String("--settings"))
        return mergeSettings(args[2]);
    try {
        return importDemo(args[1], args[2].toInt());
    } catch (const tv::db::DbError &e) {
        std::cerr << e.text().toStdString() << '\n';
    } catch (const RowInsertError &e) {
        std::cerr << e.error.text().toStdString() << " (line " << e.line << ")\n";
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
    }
    return 1;
}
