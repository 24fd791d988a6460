// The account list of an account group ("501,502", "5*", "501,-502") read
// as whole prefixes, and the sign rule of its postings.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::import {

class AccountGroupFilter {
public:
    // Items split at ",", with every "-" and "*" removed and trimmed; empty
    // items are dropped. A list with a "-" anywhere also keeps its items
    // untrimmed (only "-" and "*" removed) for the sign rule.
    static AccountGroupFilter parse(const QString &skupUctu);

    // The prefixes that select postings, in list order.
    const QStringList &prefixes() const { return prefixes_; }
    bool isEmpty() const { return prefixes_.isEmpty(); }

    // True when the account starts with one of the prefixes (a whole prefix,
    // never a wildcard; letters compare without regard to case). An empty list
    // selects no account.
    bool matches(const QString &ucet) const;

    // +1 or -1 for a posting of this account: -1 for "DAL" (exactly, upper
    // case), +1 otherwise; when the list holds a "-", a posting whose account
    // equals one of its untrimmed items counts the other way round.
    int sign(const QString &ucet, const QString &mdDal) const;

    // True when the account is one of the untrimmed items of a list with "-".
    bool flips(const QString &ucet) const;
    // Those items (none without a "-").
    const QStringList &flipItems() const { return flipItems_; }

private:
    QStringList prefixes_;
    QStringList flipItems_;
    bool hasMinus_ = false;
};

} // namespace tv::import
