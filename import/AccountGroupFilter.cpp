/*
 * Turns an account list into prefixes that select postings by prefix match, and into exact items
 * that reverse a posting's sign; one "-" anywhere switches the reversal on for the whole list.
 */
#include "import/AccountGroupFilter.h"

namespace tv::import {

AccountGroupFilter AccountGroupFilter::parse(const QString &skupUctu)
{
    AccountGroupFilter f;
    f.hasMinus_ = skupUctu.contains(u'-');
    for (QString item : skupUctu.split(u',')) {
        item.remove(u'-');
        item.remove(u'*');
        // "501,-502" keeps both 501 and 502 here, so account 501 flips too, while 501100 only
        // matches by prefix.
        if (f.hasMinus_)
            f.flipItems_.append(item);
        const QString prefix = item.trimmed();
        if (!prefix.isEmpty() && !f.prefixes_.contains(prefix))
            f.prefixes_.append(prefix);
    }
    return f;
}

bool AccountGroupFilter::matches(const QString &ucet) const
{
    for (const QString &p : prefixes_)
        if (ucet.startsWith(p, Qt::CaseInsensitive))
            return true;
    return false;
}

bool AccountGroupFilter::flips(const QString &ucet) const
{
    return hasMinus_ && flipItems_.contains(ucet);
}

int AccountGroupFilter::sign(const QString &ucet, const QString &mdDal) const
{
    const bool dal = mdDal == QLatin1String("DAL");
    if (flips(ucet))
        return dal ? 1 : -1;
    return dal ? -1 : 1;
}

} // namespace tv::import
