// Form definition files (".form"): a document type's geometry and fields in
// the settings-file format, section FORMULAR. Export writes the fields as the
// system database holds them; import adds them as a new document type.
#pragma once

#include "protocols/ProtocolModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::protocols {

// Writes DOKUMENT = title#idForm#formParam joined by "~", POLE_MAX and per
// field N the keys POLE_N_TYPE, _ID, _RAZENI and _PARAM_FIELDS (height,
// width, top, left, font, bold, "", list, caption; numbers in the current
// locale's form) in one atomic write that keeps the file's other keys; every
// value reads back as written (see settings::ProfileFile). Refused, with
// nothing written, is what the import would refuse or read otherwise: a
// title with "#", a value holding a control character or longer than the
// import reads, a field or form parameter string that breaks the studio's
// rules, a title beginning with blanks (the import trims them; the message
// names them). Only a caption may make its parameter string longer than the
// import reads: it is written whole, and `cut` names the keys whose captions
// the import will cut.
struct ExportOutcome {
    QString error; // "" or the Czech message
    QStringList cut;
    bool ok() const { return error.isEmpty(); }
};
ExportOutcome ExportFormFile(const QString &fileName, const QString &title, qint64 idForm,
                             const QStringList &formParam, const clsDocument &fields);
// The note on the captions an export leaves for the import to cut; "" when none.
QString exportCutMessage(const QStringList &keys);

// One field of a form file.
struct FormFileField {
    int type = 0;
    qint64 id = 0;
    int razeni = 0;
    QString param;
    QString pacField;
    int pacLine = 0; // the line of its PAC_FIELDS key, 0 when it has none
};

struct FormFileContent {
    QString name;
    QString formParam;
    QList<FormFileField> fields;
};

// Why a file is refused: the key, its line (0 when missing) and the reason;
// no key for text that cannot be read without a guess (the reason names the
// lines).
struct FormFileProblem {
    QString key;
    int line = 0;
    QString reason;
};

// Reads and checks a form file. Values are read up to their first control
// character and cut to their buffer less one (DOKUMENT and POLE_MAX 149
// characters, TYPE, ID and RAZENI 9, PARAM_FIELDS 199, PAC_FIELDS 49). Only
// a caption may be cut (a parameter string of nine items, the cut after its
// eighth "~"): those keys are listed; any other cut would give a valid but
// different number, flag or form parameter and refuses the file, naming the
// key. Refused too: DOKUMENT missing, fewer than three "#" parts, an empty
// name or a form parameter string that checkFormParam refuses; POLE_MAX
// missing or no whole number; a field without TYPE 1-4, with an ID or RAZENI
// that is no whole number, or with a parameter string that checkFieldParam
// refuses; first of all a file whose text the one decision
// for text files refuses as an import file (text::decodeTextFile: UTF-16 or
// UTF-32, a UTF-8 byte order mark on bytes UTF-8 cannot read, windows-1250
// beside UTF-8 letters or with a byte it leaves undefined). Lines end at
// CR LF, CR or LF, the last one also at the file's end; but the export ends
// every line, so a last line without its line end may be a copy broken off
// anywhere in it: refused, naming it, where such a cut reads like a whole
// value (a number, a caption, an empty patient link, a key without "="); a
// link that names a column is checked by checkPatientLinks. The name keeps its
// blanks except leading ones; a missing ID or RAZENI reads as 0.
struct FormFileRead {
    FormFileContent content;
    std::optional<FormFileProblem> problem;
    QString error; // the Czech message of the problem, "" when read
    QStringList cut; // keys whose captions were cut, in file order
    // The line of a patient link on the file's last line, which has no line
    // end (checkPatientLinks decides whether it is whole); 0 when none.
    int openLinkLine = 0;
};
// The file's bytes as read from `shownName` (used in the message only).
FormFileRead parseFormFile(const QByteArray &bytes, const QString &shownName);
// The file itself; a file that cannot be read or is larger than 16 MB is
// refused.
FormFileRead readFormFile(const QString &fileName);

// Refuses, as parseFormFile refuses (content and cut cleared, problem and
// error set), a read file whose PAC_FIELDS value names no entry of
// `columns` (patientColumns: "", "DATUMTVOR", "CISLOPROT" and the patient
// table's columns; without regard to case or end blanks), naming the key and
// its line: such a link shows nothing, and a file cut inside its last value
// leaves one. A link on a last line without its line end is refused, too,
// where a longer entry begins with it (the cut of that one). A file already
// refused is left as it is.
void checkPatientLinks(FormFileRead &read, const QString &shownName, const QStringList &columns);

struct ImportOutcome {
    qint64 idForm = 0; // the new document type (its id is its key)
    QString error;
    QStringList cut; // keys whose captions were cut (FormFileRead::cut)
    bool ok() const { return error.isEmpty(); }
};
// The note on the captions an import cut; "" when none.
QString cutKeysMessage(const QStringList &keys);
// Reads the file, checks its patient links against the system database's
// patient columns (checkPatientLinks) and adds it in one transaction through
// the system database connection: a documents row (id = key), then every
// field. Nothing is written when the file is refused or the database fails
// (the message holds the driver's text).
ImportOutcome ImportFormFile(const QString &connectionString, const QString &fileName);

} // namespace tv::protocols
