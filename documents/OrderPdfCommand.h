// The steps of the order archive's PDF command up to the builder: the order
// read afresh, its record string, the plain texts of its body and footer,
// the file in the orders folder and the builder its Typ asks for.
#pragma once

#include <QString>

#include <optional>

namespace tv::documents {

struct OrderPdfRequest {
    enum class Builder { LetterCz, LetterEn, Requisition };
    Builder builder = Builder::Requisition;
    QString file;   // <orders folder>/<number with "/" as "-">.pdf
    QString record; // the order record string
    QString body;   // the plain body ("" when the order's Text is blank)
    QString footer; // the plain footer (requisitions only), cells parted as the body's
};

// <orders folder>/<order number with "/" as "-", reduced to a safe base
// name>.pdf; DocumentError "Objednávka nemá číslo, PDF nelze uložit." when
// nothing usable is left.
QString orderPdfPath(const QString &cisObj);

// The body without the blanks between its block, row and cell tags
// (withoutBlanksBetweenBlocks), prepared by Typ ("2" and "5": "<BR>", "<br>"
// and carriage returns as "~", line feeds removed) and turned
// into plain text, its character references decoded. Tables: a row is a
// line; in the letters ("3", "4") a "#" at the end of every cell, and a line
// end inside an English letter's cell is a blank; in the requisitions (every
// other Typ) " | " parts a row's cells from its first that holds text to its
// last. A "~" of the body itself becomes "-" first, and for
// an English letter ("4") a "#" too (not the "#" of a character reference
// such as "&#39;"), so that only these marks separate lines and cells; a "~"
// of the footer likewise, and a decoded reference never makes a mark.
QString orderPlainBody(QString html, const QString &typ);

// "&nbsp;" removed, then every run of blanks made one blank: the words of
// the HTML apart as a browser shows them (two blanks between words never run
// them together).
QString withSingleBlanks(QString text);

// The request for the order of key `nom` in the working database of
// `connectionString`; nullopt when the order is not there. Throws
// db::DbError or DocumentError.
std::optional<OrderPdfRequest> prepareOrderPdf(const QString &connectionString, qint64 nom);

} // namespace tv::documents
