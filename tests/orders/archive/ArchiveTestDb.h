// Fixture of the archive's database tests: the run's system, grants and one
// working database (the current one), a user of type 2, and orders added by
// their columns.
#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <QVariantHash>

namespace tv::test {

class ArchiveDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an order; columns by name (Dat_obj defaults to today's noon).
    qint64 addOrder(const QVariantHash &columns);
    // n orders "0001/..." .. numbered in order, written this year.
    void addOrders(int n);
    QVariant column(qint64 nom, const QString &name);

    QString workDb_;
    QString work_; // its connection string
    QString sys_;
    QString granty_;
};

} // namespace tv::test
