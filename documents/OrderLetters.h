// The order letters on the letterhead: Czech (order type 3, the letterhead
// of the organisation) and English (type 4, the letterhead from the
// order's supplier fields).
#pragma once

#include <QString>

namespace tv::documents {

// `body` is the letter's HTML and is written without its refresh meta tags
// (withoutRefreshMeta), otherwise unchanged. Throw db::DbError or
// DocumentError; the file is then not written.
void GeneratorFormularCZ(const QString &fileName, const QString &record, const QString &body);
void GeneratorFormularAN(const QString &fileName, const QString &record, const QString &body);

// The same page with the login's print parameters given, read by nothing
// else: `fontSize` as PrintParam1 gives it ("0" and "" count as "1"),
// `bodyLines` the empty lines before the body. Throws DocumentError.
void writeLetterPage(bool english, const QString &fileName, const QString &record, const QString &body,
                     const QString &fontSize, int bodyLines);

// An addressee line of a letter from its record field.
QString addresseeLine(const QString &field);

} // namespace tv::documents
