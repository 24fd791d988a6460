// The lines of an export left out and named in a closing note.
#pragma once

#include "core/commands/ImportLineCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::import {

// The lines of a batch that a closing note names, all left out: data lines
// lacking a column read, data lines wider than the file's rows, the parts
// of rows cut at a line break in a cell, and lines holding the rows of an
// export with another line end; the first kListed of each file.
struct LineNotes {
    qint64 badFields = 0;
    QList<qint64> badFieldLines;
    qint64 wide = 0;
    QList<qint64> wideLines;
    qint64 cut = 0;
    QList<qint64> cutLines;
    qint64 joined = 0;     // lines
    qint64 joinedRows = 0; // the rows they hold
    QList<qint64> joinedLines;

    void add(const LineNotes &b)
    {
        badFields += b.badFields;
        badFieldLines += b.badFieldLines;
        wide += b.wide;
        wideLines += b.wideLines;
        cut += b.cut;
        cutLines += b.cutLines;
        joined += b.joined;
        joinedRows += b.joinedRows;
        joinedLines += b.joinedLines;
    }
    // The closing notes, one a line; "" when none.
    QString text() const
    {
        QStringList parts;
        if (badFields > 0)
            parts << core::importBadFieldsMessage(badFields, badFieldLines);
        if (wide > 0)
            parts << core::importWideFieldsMessage(wide, wideLines);
        if (cut > 0)
            parts << core::importCutRowsMessage(cut, cutLines);
        if (joined > 0)
            parts << core::importJoinedRowsMessage(joined, joinedRows, joinedLines);
        return parts.join(u'\n');
    }
};

} // namespace tv::import
