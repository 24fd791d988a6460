// A saved protocol (one archiv row) as a PDF file: page 1 with the letterhead
// frame, the footer block and the fields where the form put them; page 2 with
// the corrections when there are any.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::documents {

struct PdfOutcome {
    QString file;  // the file written
    QString error; // Czech message when nothing was written
    bool ok() const { return error.isEmpty() && !file.isEmpty(); }
};

// The protocols folder: the settings' NASTAVENI PROTOKOLY_SAVE (per-user
// store, then the settings file), else "Protokoly" in the orders folder,
// created when missing.
QString protocolsFolder();

// The file name of a protocol number: "\" and "/" become "-", then only a
// safe base name remains, with ".pdf"; "" when nothing usable is left
// ("12/2016" -> "12-2016.pdf", ".." -> "").
QString protocolFileName(const QString &cisloProt);

// Writes the PDF of the archiv row `key` (digits) into protocolsFolder(),
// through the working database (ConnStrDb). The scale comes from the
// protocol's own document type (documents.form_param item 2), else from
// FormParam of core Globals, else 10935 twips for the 21 cm page. logoFile
// is the logo bitmap drawn at the top ("" or a missing file: no image). An
// empty or unknown key, an empty protocol number or a file that cannot be
// written give a message and no file. Throws db::DbError when the database
// fails.
PdfOutcome BuildProtocolPdfFile(const QString &key, const QString &title, const QString &logoFile);
PdfOutcome BuildProtocolPdfFile(const QString &key, const QString &title, const QString &logoFile,
                                const QString &workConnection, const QString &folder);

} // namespace tv::documents
