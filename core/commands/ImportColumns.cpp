#include "core/commands/ImportColumns.h"

#include "core/Settings.h"

#include <QFileInfo>

namespace tv::core {
namespace {

QString tab(const char *key) { return readIniValue(kImportTabSection, key, {}, 50); }
QString tab2(const char *key) { return readIniValue(kImportTab2Section, key, {}, 50); }

} // namespace

QString GetPoziceDatum() { return tab("Datum"); }
QString GetPoziceDoklad() { return tab("Doklad"); }
QString GetPoziceText() { return tab("Text"); }
QString GetPoziceCastka() { return tab("Castka"); }
QString GetPoziceUcetMD() { return tab("Ucet MD"); }
QString GetPoziceUcetDAL() { return tab("Ucet DAL"); }
QString GetPoziceGrantMD() { return tab("Grant MD"); }
QString GetPoziceGrantDAL() { return tab("Grant DAL"); }
QString GetPoziceNazevMD() { return tab("Nazev MD"); }
QString GetPoziceNazevDAL() { return tab("Nazev DAL"); }
QString GetPoziceN_Datum() { return tab("N_Datum"); }
QString GetPoziceN_Doklad() { return tab("N_Doklad"); }
QString GetPoziceN_Text() { return tab("N_Text"); }
QString GetPoziceN_Castka() { return tab("N_Castka"); }
QString GetPoziceN_UcetMD() { return tab("N_Ucet MD"); }
QString GetPoziceN_UcetDAL() { return tab("N_Ucet DAL"); }
QString GetPoziceN_GrantMD() { return tab("N_Grant MD"); }
QString GetPoziceN_GrantDAL() { return tab("N_Grant DAL"); }
QString GetPoziceN_NazevMD() { return tab("N_Nazev MD"); }
QString GetPoziceN_NazevDAL() { return tab("N_Nazev DAL"); }

QString GetPozice2Ucet() { return tab2("Ucet"); }
QString GetPozice2Nazev() { return tab2("Nazev"); }
QString GetPozice2Stredisko() { return tab2("Stredisko"); }
QString GetPozice2Stav() { return tab2("Stav"); }
QString GetPozice2Mena() { return tab2("Mena"); }
QString GetPozice2N_Ucet() { return tab2("N_Ucet"); }
QString GetPozice2N_Nazev() { return tab2("N_Nazev"); }
QString GetPozice2N_Stredisko() { return tab2("N_Stredisko"); }
QString GetPozice2N_Stav() { return tab2("N_Stav"); }
QString GetPozice2N_Mena() { return tab2("N_Mena"); }

QStringList importHeaderNames(int typ)
{
    if (typ == 0)
        return {GetPoziceN_Datum(),  GetPoziceN_Doklad(),  GetPoziceN_Text(),   GetPoziceN_Castka(),
                GetPoziceN_UcetMD(), GetPoziceN_UcetDAL(), GetPoziceN_GrantMD(), GetPoziceN_GrantDAL(),
                GetPoziceN_NazevMD(), GetPoziceN_NazevDAL()};
    return {GetPozice2Ucet(), GetPozice2Nazev(), GetPozice2Stredisko(), GetPozice2Stav()};
}

QString importDefinitionMissingMessage()
{
    return QStringLiteral("Není správně nadefinovaná názvy pole v") + QChar(160)
           + QStringLiteral("importním soubore ve funkci Definice TAB, pokračování v importu není možné!");
}

QString importColumnMissingMessage(const QString &name)
{
    return QStringLiteral("Pole: ") + name
           + QStringLiteral(" ve sloupcích importního souboru neexistuje, zkontrolujte prosím správnost názvy pole!");
}

ImportHeaderRead readImportHeaderLine(const QString &fileName)
{
    const ImportFileScan scan = scanImportFile(fileName);
    if (!scan.format)
        return {std::nullopt, scan.message};
    return readFirstImportLine(fileName, *scan.format);
}

ImportHeaderCheck checkImportHeaderLine(const QString &header, int typ)
{
    if (header.isEmpty())
        return {};
    QString line = header;
    line.replace(QChar('\t'), QChar('~'));

    // The check stops at the first failing name.
    for (const QString &raw : importHeaderNames(typ)) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            return {false, importDefinitionMissingMessage(), {}};
        if (!line.contains(name, Qt::CaseSensitive))
            return {false, importColumnMissingMessage(name), {}};
    }
    return {true, {}, {}};
}

ImportHeaderCheck CheckImportHeader(const QString &fileName, int typ, int columns)
{
    const ImportFileScan scan = scanImportFile(fileName, columns);
    if (!scan.format)
        return {false, scan.message, {}};
    if (QFileInfo(fileName).size() == 0)
        return {false, importFileEmptyMessage(fileName), {}};
    const ImportHeaderRead read = readFirstImportLine(fileName, *scan.format);
    if (!read.line)
        return {false, read.message, {}};
    ImportHeaderCheck check = checkImportHeaderLine(*read.line, typ);
    check.format = scan.format;
    return check;
}

} // namespace tv::core
