// Import column definitions of the settings file and the check of an import
// file's header line against them.
//
// [DEFINE POZICE TAB] (postings import): the plain key holds the column
// position, the "N_" key the header name. [DEFINE POZICE TAB2] (budget
// import): the other way round. Every getter reads the settings file only,
// buffer 50 (at most 49 characters, cut at a control character, trimmed).
#pragma once

#include "core/commands/ImportFileText.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tv::core {

inline constexpr auto kImportTabSection = "DEFINE POZICE TAB";
inline constexpr auto kImportTab2Section = "DEFINE POZICE TAB2";

// DEFINE POZICE TAB: positions
QString GetPoziceDatum();
QString GetPoziceDoklad();
QString GetPoziceText();
QString GetPoziceCastka();
QString GetPoziceUcetMD();
QString GetPoziceUcetDAL();
QString GetPoziceGrantMD();
QString GetPoziceGrantDAL();
QString GetPoziceNazevMD();
QString GetPoziceNazevDAL();
// DEFINE POZICE TAB: header names
QString GetPoziceN_Datum();
QString GetPoziceN_Doklad();
QString GetPoziceN_Text();
QString GetPoziceN_Castka();
QString GetPoziceN_UcetMD();
QString GetPoziceN_UcetDAL();
QString GetPoziceN_GrantMD();
QString GetPoziceN_GrantDAL();
QString GetPoziceN_NazevMD();
QString GetPoziceN_NazevDAL();
// DEFINE POZICE TAB2: header names (plain keys)
QString GetPozice2Ucet();
QString GetPozice2Nazev();
QString GetPozice2Stredisko();
QString GetPozice2Stav();
QString GetPozice2Mena();
// DEFINE POZICE TAB2: positions ("N_" keys)
QString GetPozice2N_Ucet();
QString GetPozice2N_Nazev();
QString GetPozice2N_Stredisko();
QString GetPozice2N_Stav();
QString GetPozice2N_Mena();

// The header names an import file must carry, in the order they are checked:
// typ 0 (postings) the ten names of DEFINE POZICE TAB, typ 1 (budget) the
// names of Ucet, Nazev, Stredisko and Stav of DEFINE POZICE TAB2 (not Mena).
QStringList importHeaderNames(int typ);

// Result of a header check: ok, or the message to show (empty when the check
// fails without a message, i.e. an empty first line); with a file that could
// be read, its format, decided once for every reader of the file.
struct ImportHeaderCheck {
    bool ok = false;
    QString message;
    std::optional<ImportFileFormat> format;
};

// Message for a header name missing from the definitions.
QString importDefinitionMissingMessage();
// Message for a header name that the file's first line lacks.
QString importColumnMissingMessage(const QString &name);

// The first line of an export in the file's format (scanImportFile); the
// message of a file that cannot be read or holds a line over the bound.
ImportHeaderRead readImportHeaderLine(const QString &fileName);

// Checks that the header line carries every name of importHeaderNames(typ),
// as a case-sensitive substring of the line; stops at the first failing name.
ImportHeaderCheck checkImportHeaderLine(const QString &line, int typ);

// The check of the first line of `fileName`, read in the file's format
// (decided by scanImportFile, whose data lines must hold `columns` columns,
// those the import reads). A file that scanImportFile refuses, or an empty
// one, fails with a message naming the file or the line.
ImportHeaderCheck CheckImportHeader(const QString &fileName, int typ, int columns);

} // namespace tv::core
