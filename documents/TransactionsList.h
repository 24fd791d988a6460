// The postings of one selection of a grant (an account, account prefixes or
// an account group) as a list report: a header with the grant's and the
// selection's amounts, then the postings by account, each account closed by
// its subtotal.
#pragma once

#include <QList>
#include <QString>

namespace tv::db {
class Recordset;
}

namespace tv::documents {

class HtmlLines;
struct BuildObjLJ;

// A posting as the list shows it (ImportUctyCastky columns).
struct ListPosting {
    QString datum;
    QString doklad;
    QString text;
    QString castka;
    QString ucet;
    QString mdDal;
};

// The rows of a postings recordset in its order; the cursor stays.
QList<ListPosting> readPostings(const db::Recordset &postings);

// The report part of `record` ("~"-separated: grant, selection name, plan,
// balance, percent, drawn, grant name, account list, granted amount).
// appendMode: no head, and two blank lines in place of the closing line (the
// caller closes the postings table). `fontSize` is S (listFontSize()).
HtmlLines generatorList(BuildObjLJ &builder, const QString &record, QList<ListPosting> postings, short selIndex,
                        bool appendMode, const QString &fontSize);

// Writes the report part to List.htm (a new file, or added to its end in
// append mode), adds the record's drawn amount to CerpaniVyber and returns
// the path. Throws db::DbError (print parameter) or DocumentError.
QString GeneratorList(BuildObjLJ &builder, const QString &record, const QList<ListPosting> &postings,
                      short selIndex, bool appendMode);

// The remaining percent "100 - percent" as a plain number with a decimal
// comma: "25" -> "75", "12,5" -> "87,5".
QString remainingPercent(const QString &percent);

} // namespace tv::documents
