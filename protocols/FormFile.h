// Form definition files (".form"): a document type's geometry and fields in
// the settings-file format, section FORMULAR. Export writes the fields as the
// system database holds them; import adds them as a new document type.
#pragma once

#include "protocols/ProtocolModel.h"

#include <QString>
#include <QStringList>

namespace tv::protocols {

// Writes DOKUMENT = title#idForm#formParam joined by "~", POLE_MAX and per
// field N the keys POLE_N_TYPE, _ID, _RAZENI and _PARAM_FIELDS (height,
// width, top, left, font, bold, "", list, caption) in one atomic write that
// keeps the file's other keys. Returns "" or the Czech message.
QString exportFormFile(const QString &fileName, const QString &title, qint64 idForm, const QStringList &formParam,
                       const clsDocument &fields);

// One field of a form file.
struct FormFileField {
    int type = 0;
    qint64 id = 0;
    int razeni = 0;
    QString param;
    QString pacField;
};

struct FormFileContent {
    QString name;
    QString formParam;
    QList<FormFileField> fields;
};

// Reads and checks a form file (values cut as by their buffers: DOKUMENT and
// POLE_MAX 149 characters, numbers 9, PARAM_FIELDS 199, PAC_FIELDS 49, each
// up to its first control character). Refused, with a message naming the
// key: DOKUMENT missing, fewer than three "#" parts, an empty name or a form
// parameter not of ten items; POLE_MAX missing or no whole number; a field
// without TYPE 1-4.
struct FormFileRead {
    FormFileContent content;
    QString error;
};
FormFileRead readFormFile(const QString &fileName);

struct ImportOutcome {
    qint64 idForm = 0; // the new document type (its id is its key)
    QString error;
    bool ok() const { return error.isEmpty(); }
};
// Reads the file and adds it in one transaction through the system database
// connection: a documents row (id = key), then every field. Nothing is
// written when the file is refused or the database fails (the message holds
// the driver's text).
ImportOutcome importFormFile(const QString &connectionString, const QString &fileName);

} // namespace tv::protocols
