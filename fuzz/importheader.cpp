// The header line of an export against the column definitions of the
// settings file, and the positions the definition windows read from a
// sample header. The file's check agrees with the check of its first line;
// an empty file is named.
#include "fuzz/FuzzInput.h"
#include "core/Globals.h"
#include "core/commands/ImportColumns.h"
#include "import/ColumnDefinitions.h"
#include "import/ImportRules.h"

#include <QStringList>

using namespace tv;

namespace {

// Definitions as an accountant's settings file holds them.
const char kSettings[] = "[DEFINE POZICE TAB]\n"
                         "Datum=1\nDoklad=2\nText=3\nCastka=4\nUcet MD=5\nUcet DAL=6\n"
                         "Grant MD=7\nGrant DAL=8\nNazev MD=9\nNazev DAL=10\n"
                         "N_Datum=Datum\nN_Doklad=Doklad\nN_Text=Text\nN_Castka=Částka\nN_Ucet MD=Účet MD\n"
                         "N_Ucet DAL=Účet D\nN_Grant MD=Středisko MD\nN_Grant DAL=Středisko D\n"
                         "N_Nazev MD=Název MD\nN_Nazev DAL=Název D\n"
                         "[DEFINE POZICE TAB2]\n"
                         "Ucet=Účet\nNazev=Název\nStredisko=Středisko\nStav=Stav\nMena=Měna\n"
                         "N_Ucet=1\nN_Nazev=2\nN_Stredisko=3\nN_Stav=4\nN_Mena=5\n";

} // namespace

// Takes one input twice: first as a whole header file, where the check by path must agree with the
// check of the line read from it, then as sample text for the position helpers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Set once per process and before anything else, since the static definitions further down are
    // built on the first input and kept for all later ones.
    static const bool settings = [] {
        core::globals().IniPath = fuzz::scratchFile(QStringLiteral("Tarvido MySQL.ini"), kSettings);
        return true;
    }();
    (void)settings;

    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("header.txt"), bytes);
    const core::ImportHeaderRead read = core::readImportHeaderLine(path);
    // Exactly one of the two is there: a line with no message, or a message with no line. An empty
    // file still counts as read, so the loop below tells it apart by its bytes.
    fuzz::require(read.line.has_value() == read.message.isEmpty(), "a header read without a line or a message");
    for (const int typ : {0, 1}) {
        const core::ImportHeaderCheck file = core::CheckImportHeader(path, typ, 0);
        // Kept out of the comparison below because the expected message is built from the path,
        // which the line check is never given.
        if (read.line && bytes.isEmpty()) {
            fuzz::require(!file.ok && file.message == core::importFileEmptyMessage(path), "an empty file passes",
                          file.message);
        } else if (read.line) {
            // A file holding just a line end is not empty and comes here. Both checks must give
            // the same verdict and the same words for the same typ.
            const core::ImportHeaderCheck line = core::checkImportHeaderLine(*read.line, typ);
            fuzz::require(file.ok == line.ok && file.message == line.message, "the file's check differs",
                          file.message);
            // Holds for a refused header too: the format must be there whether or not the columns
            // match.
            fuzz::require(file.format.has_value(), "a checked file without its format");
        } else {
            fuzz::require(!file.ok, "a file that cannot be read passes");
        }
    }

    // The definition windows reading a sample header.
    const QString line = read.line.value_or(QString());
    // A file that could not be read goes on as an empty line, so the helpers meet empty text as
    // well.
    const QString item = import::firstHeaderItem(line);
    static const QList<std::pair<QStringList, QStringList>> definitions = {
        {import::readNames(import::postingsDefinition()), import::readPositions(import::postingsDefinition())},
        {import::readNames(import::budgetDefinition()), import::readPositions(import::budgetDefinition())}};
    for (const auto &[names, positions] : definitions) {
        for (const bool keep : {true, false}) {
            const QStringList out = import::headerPositions(item, names, positions, keep);
            // One result for each defined position, whatever the item holds and whether keep is
            // set or not.
            fuzz::require(out.size() == positions.size(), "a position too many or too few");
            for (const QString &p : out)
                import::positionIndex(p);
        }
    }
    import::positionTextAccepted(line);
    import::positionIndex(line);
    return 0;
}
