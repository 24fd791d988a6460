// The patient register's work on protocols: the document types as tabs, a
// patient's protocol list, deleting and locking a protocol, corrections, the
// new protocol's number question, the protocol buttons' states by selection
// and user type, and the read-only preview's layout. Database calls open
// their own connection and throw db::DbError when the database fails.
#pragma once

#include "core/commands/UserRights.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::protocols {

// One document type as a tab: its id and its caption (the name without
// "Protokol ").
struct DocumentTab {
    qint64 id = 0;
    QString caption;
};
QString tabCaption(const QString &name);
// The rows of documents_prot in key order.
QList<DocumentTab> readDocumentTabs(const QString &connectionString);

// One row of a patient's protocol list.
struct ProtocolRow {
    qint64 key = 0;
    QString cislo;       // protocol number
    QString created;     // "DD.MM.YYYY HH:MM"
    qint64 filled = 0;   // characters of data_fields without "~"
    bool locked = false; // a null lock is open
};
// The protocols of patient `idPac` of document type `idDoc`, ordered by the
// moment of date_create, then key. One query through (id_pac, id).
QList<ProtocolRow> readProtocols(const QString &connectionString, qint64 idPac, qint64 idDoc);

// Whether the protocol `key` is locked; nothing when no row has that key.
std::optional<bool> protocolLocked(const QString &connectionString, qint64 key);
// The message that refuses to delete a locked protocol.
QString lockedProtocolRefused();

// Rights of the protocol actions: a user of type 0 may not lock, delete or
// design, and nobody while nobody is logged in (-1).
bool protocolAdminAllowed(int userType);
QString protocolRightsRefused();
// The register's other writes (patients, protocols filled in, corrections):
// every logged-in user (type 0 too), nobody while nobody is logged in.
bool registerWriteAllowed(int userType);

// Deletes the open protocol `key`. Refused for a type without the right
// (the actor's, or the one stored now in the user's row, read in the
// writing transaction) and for a locked protocol (message returned, nothing
// deleted); "" when done or when no row has that key.
QString DeleteProtocol(const QString &connectionString, qint64 key, const core::Actor &actor);
// Locks the protocol `key` (only sets lock), refused as above and when its
// patient is gone; "" also when no row has that key. Writes the guard row of
// protocol locks, as deletePatient does, so that a patient deleted at the
// same moment on another cluster node and this lock cannot both succeed.
QString LockProtocol(const QString &connectionString, qint64 key, const core::Actor &actor);

// One correction entry: CR LF, "Dne: DD.MM.YYYY HH:MM:SS, surname name:",
// CR LF, "- " and the text as typed.
QString correctionEntry(const QDateTime &now, const QString &prijmeni, const QString &jmeno, const QString &text);
// Appends `entry` to the corrections of the locked protocol `key` in one
// statement. Returns "" when done, a message when the protocol is not locked
// or gone, or the refusal of registerWriteAllowed for the actor's type and
// the one stored now in the user's row (read in the writing transaction).
QString appendCorrection(const QString &connectionString, qint64 key, const QString &entry,
                         const core::Actor &actor);
// The stored corrections text of protocol `key` ("" for null or no row).
QString readCorrections(const QString &connectionString, qint64 key);

// The question of a new protocol: prompt, title and default answer for the
// tab caption.
struct NewProtocolQuestion {
    QString prompt;
    QString title;
    QString defaultAnswer;
};
NewProtocolQuestion newProtocolQuestion(const QString &tabCaption);

// The enabled state of a tab's protocol buttons and the design button.
struct ProtocolButtons {
    bool pdf = false;
    bool edit = false;
    bool korekce = false;
    bool pristup = false; // lock
    bool add = true;
    bool del = false;
    bool design = true;
    bool operator==(const ProtocolButtons &) const = default;
};
// SetProtocolButtons: `disable` turns PDF, delete, edit, correction and lock
// off; otherwise PDF, delete and edit on. Type 0 then loses lock, delete and
// design.
void setProtocolButtons(ProtocolButtons &b, bool disable, int userType);
// A row selected (or the PDF of it built): as above with `disable` false,
// then edit, delete and lock only for an open protocol, correction only for
// a locked one.
void selectProtocolButtons(ProtocolButtons &b, bool locked, int userType);

// One field of the read-only preview, in pixels of the preview surface.
struct PreviewField {
    bool label = false; // a label; otherwise a bordered text
    QString text;
    unsigned color = 0; // 0xRRGGBB
    QRect rect;
};
// The fields of a loaded protocol template at 70 %: types 1 to 4 only
// (others skipped), missing or non-numeric position items read as 0 and
// the others held within kMaxFormTwips either way,
// line breaks of multi-line values shown as blanks.
QList<PreviewField> previewFields(const QStringList &dataFields, const QStringList &typeFields,
                                  const QStringList &poziceFields);

} // namespace tv::protocols
