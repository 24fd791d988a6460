// The form studio's database work on the system database: a document type's
// fields and geometry, adding, changing and deleting a field, the panel's
// lists and the linked values of fields. Each call opens its own connection
// and throws db::DbError when the database fails.
#pragma once

#include "protocols/ParamStrings.h"
#include "protocols/ProtocolModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::protocols {

// What linked values need of the canvas.
struct LinkContext {
    int mode = 1;        // LoadModeFrm: 1 design, 0 new protocol, 2 edit
    qint64 idPac = 0;
    QString nazDoc;      // number of a new protocol
    qint64 idProt = 0;   // archiv key of a saved protocol
};

// The value of a linked column (case ignored): CISLOPROT the protocol number
// (nazDoc while idProt is 0), DATUMTVOR the snapshot's date_create, another
// name that column of the patient (pacients.id = idPac). A missing row,
// column or a null value gives "". "~" becomes "-".
QString linkedValue(const QString &connectionString, const QString &column, const LinkContext &ctx);

// GetFieldsForm: the fields of document type idForm in ascending razeni;
// outside design mode a linked field's caption is its linked value.
clsDocument loadFields(const QString &connectionString, qint64 idForm, const LinkContext &ctx);

// documents.form_param of the type split at "~"; nothing when the type has
// no row, an empty list when the column is empty.
std::optional<QStringList> readFormParam(const QString &connectionString, qint64 idForm);
// Stores form_param; false when the type has no row.
bool storeFormParam(const QString &connectionString, qint64 idForm, const QString &formParam);

// Adds a field row of the type with the panel's default values (caption:
// ZeroPaddedText(key), a blank and the type name); its id is its key.
// Returns the key.
qint64 addField(const QString &connectionString, qint64 idForm, int type, const QString &typeName,
                PanelValues defaults = {});
// Updates the field's row from the panel: type, parameter string, razeni
// (999 for an empty order box), id = key, pac_field. False (nothing written)
// when the row is gone.
bool updateField(const QString &connectionString, qint64 idForm, qint64 key, int type, const PanelValues &values,
                 const QString &pacField);
// Deletes the field's row; false when it was gone already.
bool deleteField(const QString &connectionString, qint64 idForm, qint64 key);

// typefields by type and lists by id.
struct ListEntry {
    int id = 0;
    QString name;
};
QList<ListEntry> fieldTypes(const QString &connectionString);
QList<ListEntry> valueLists(const QString &connectionString);
// "", "DATUMTVOR", "CISLOPROT", then the patient table's columns in upper
// case without DATAPACIENT, KEY and ID.
QStringList patientColumns(const QString &connectionString);

} // namespace tv::protocols
