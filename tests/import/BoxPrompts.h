// The message boxes a window test saw, and whether an import held its rows
// locked while they showed.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/RecordingUiService.h"

#include <QStringList>

namespace tv::test {

// The texts of the message boxes shown, in order.
inline QStringList boxPrompts(const ui::RecordingUiService &service)
{
    QStringList out;
    for (const auto &c : service.calls())
        if (c.kind == ui::UiCallKind::MsgBox || c.kind == ui::UiCallKind::MsgBoxPos)
            out << c.prompt;
    return out;
}

// Recorded boxes; at each one, and at the progress window's OK, another PC
// tries to lock the rows an import writes, without waiting: the texts of the
// boxes during which it could not.
class LockProbingUi : public ui::RecordingUiService {
public:
    QString connectionString;
    QStringList blocked;

    void probe(const QString &when)
    {
        try {
            db::Connection other(connectionString);
            db::Transaction tx(other);
            for (const char *table : {"ImportUctyCastky", "memImport", "GrantyPlan", "GrantTabl_Main", "RozpocetFakt"})
                other.openRecordset(QStringLiteral("SELECT id FROM %1 FOR UPDATE NOWAIT").arg(table));
        } catch (const db::DbError &) {
            blocked << when;
        }
    }
    int msgBoxPos(const QString &prompt, int style, const QString &title) override
    {
        probe(prompt);
        return RecordingUiService::msgBoxPos(prompt, style, title);
    }
    int msgBox(const QString &prompt, int style, const QString &title) override
    {
        probe(prompt);
        return RecordingUiService::msgBox(prompt, style, title);
    }
};

} // namespace tv::test
