// A filled protocol stored as a snapshot row of archiv: every field's value,
// key, position, type and font as "~"-lists (positions one CR LF line per
// field).
#pragma once

#include "protocols/ProtocolModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tv::protocols {

// One field control of the canvas: the key from its tag and its shown value.
struct ControlValue {
    qint64 key = 0;
    QString value;
};

struct SnapshotLists {
    QString data, keys, positions, types, fonts, bolds, kursivs, colors;
};

// The lists of the controls in order; a control whose key is not in the
// document is left out. Each value goes into its field's Data; "~" in a
// value becomes "-".
SnapshotLists buildSnapshot(const QList<ControlValue> &controls, clsDocument &document);

struct SaveRequest {
    int mode = 0;          // 0 new protocol, 2 edit
    qint64 idForm = 0;
    qint64 idPac = 0;      // patient of a new protocol
    QString nazDoc;        // protocol number of a new protocol
    qint64 idProt = 0;     // archiv key in edit mode
    // Edit mode: data_fields as the canvas loaded it; when another PC has
    // saved other values meanwhile, the save is refused.
    std::optional<QString> shownData;
};

struct SaveOutcome {
    qint64 key = 0;        // the archiv key saved
    QString error;         // Czech message; nothing was written
    bool ok() const { return error.isEmpty(); }
};

// Mode 0: one INSERT (refused when idPac <= 0). Mode 2: updates the row
// idProt only while it exists and is not locked (a null lock is open); its
// patient (id_pac) and number stay as stored. date_create = now as
// "DD.MM.YYYY HH:MM". lock and korekce_fields are never written. Refused
// (the message as the error, nothing written) when the logged-in user may not
// write in the register (registerWriteAllowed) by his type or by the one
// stored now in his row, read in the writing transaction. Throws
// db::DbError when the database fails.
SaveOutcome saveSnapshot(const QString &connectionString, const SaveRequest &request, const SnapshotLists &lists,
                         const QDateTime &now = QDateTime::currentDateTime());

// The patient (id_pac) stored with the protocol idProt; nothing when the
// row is gone or has none. Throws db::DbError when the database fails.
std::optional<qint64> storedPatient(const QString &connectionString, qint64 idProt);

} // namespace tv::protocols
