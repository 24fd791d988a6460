// The HTML list of the selected account groups (List.htm): the head, one
// block per selected group with its postings, spacer rows and the summary of
// the whole selection. Written in windows-1250.
#pragma once

#include "grants/drawing/GroupSelection.h"
#include "documents/ListReport.h"
#include "documents/TransactionsList.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tv::grants {

using documents::ListPosting;
using documents::listFontSize;

// The block record of a selected group (eight "~"-separated items).
QStringList listBlockRecord(const SelEntry &entry, const QString &investigator);

struct SelectedListInput {
    QString fontSize;     // listFontSize()
    QString investigator; // Castka2 of the current grant
    short selIndex = 0;   // the grid the list was started from
    QList<SelEntry> entries;
    // The postings of a group of a grant, as the list shows them.
    std::function<QList<ListPosting>(const QString &grant, const QString &ucet)> postings;
};

// The whole document as text (lines end in CR LF).
QString selectedListHtml(const SelectedListInput &input);

// The document in windows-1250; a character outside it becomes "&#N;".
QByteArray selectedListBytes(const SelectedListInput &input);

} // namespace tv::grants
