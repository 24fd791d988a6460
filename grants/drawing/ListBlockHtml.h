// One block of the list report of postings: the header rows of a selection
// (grant, group, amounts) and its postings with their signed total.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::grants {

// A posting as the list shows it.
struct ListPosting {
    QString datum;
    QString doklad;
    QString text;
    QString castka;
    QString ucet;
    QString mdDal;
};

// The block record items: grant, name, plan, balance, percent, drawing,
// second name, account list. Texts are escaped for HTML; lines end in CR LF.
// With productLabel the block starts with the "Tarvido" label row.
QString listBlockHtml(const QStringList &record, const QList<ListPosting> &postings,
                      bool productLabel);

} // namespace tv::grants
