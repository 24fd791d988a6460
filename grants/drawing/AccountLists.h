// Comma lists of accounts as whole items: the level-1 accounts of a grant
// for the drill-down and the tidy of the selected groups' account lists.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::grants {

// The accounts joined by ",", each once (whole items, "501" is not inside
// "5010"), every account in front of the ones before it:
// {"501", "502", "518"} -> "518,502,501". No account gives " " (one blank).
QString levelOneAccountList(const QStringList &accounts);

// Line breaks removed, runs of commas collapsed into one, blanks around
// removed and a trailing comma cut: "311,,501,," -> "311,501".
QString tidyAccountList(QString list);

} // namespace tv::grants
