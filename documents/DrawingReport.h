// The drawing report "Čerpání skupiny" of one grant: every archived order
// charged to it, item line by item line, its estimated, invoiced and booked
// amounts, and the grant's totals and balance against its allocated funds.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::documents {

class HtmlLines;

// The grant's plan entry; empty texts when the grant has none.
struct DrawingPlan {
    QString grant;
    QString funds;        // Castka1 as stored
    QString investigator; // Castka2
};

// An order as the report reads it.
struct DrawingOrder {
    QString cisObj, datObj, grant, firma, pobocka, poc10, typ, castka, htmlText;
    QString lineRec[8], poc[8];
};

// True when one of the ","-separated items of `grantColumn`, trimmed,
// equals `grant`.
bool orderOfGrant(const QString &grantColumn, const QString &grant);

// True for a store order: Typ blank, or a number whose rounded value is 1.
bool storeOrderType(const QString &typ);

HtmlLines drawingReport(const DrawingPlan &plan, const QList<DrawingOrder> &orders);

// Reads the plan entry (grants database) and the grant's orders (working
// database) with queries of its own and writes `fileName`. Returns false and
// writes nothing when the grant has no orders. Throws db::DbError or
// DocumentError.
bool BuildCerpani(const QString &fileName, const QString &grant, const QString &grantyConnection,
                  const QString &workConnection);

// <orders folder>/Čerpání-<grant>.html; DocumentError when the grant gives
// no usable file name.
QString drawingReportPath(const QString &grant);

} // namespace tv::documents
