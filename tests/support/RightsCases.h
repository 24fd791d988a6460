// The cases of a write whose right is read again from the user's row where
// it runs: the window read a type that allows the write, and meanwhile
// another PC demoted the user or deleted his row; or nobody is logged in
// (type -1). Each gets its refusal, and nothing may be written.
#pragma once

#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tv::test {

struct RightsCase {
    const char *what;
    int shownType;                 // the type the window works with
    std::optional<int> storedType; // the user's row now; nullopt: deleted
    QString message;               // the refusal
};

// `allowed` a type that may write; `demoted` one that may not.
inline QList<RightsCase> rightsCases(int allowed, int demoted)
{
    const QString refused = core::commands::rightsRefusedMessage();
    return {{"demoted meanwhile", allowed, demoted, refused},
            {"deleted meanwhile", allowed, std::nullopt, core::userGoneMessage()},
            {"nobody logged in", -1, allowed, refused}};
}

// The writes tried in one case, each by name.
using RightsWrites = QList<QPair<const char *, std::function<void()>>>;

// Each write must throw db::DbError whose text() is the case's refusal.
inline void expectEachRefused(const RightsCase &c, const RightsWrites &writes)
{
    for (const auto &[what, write] : writes) {
        try {
            write();
            ADD_FAILURE() << c.what << ", " << what << ": written";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.text(), c.message) << c.what << ", " << what;
        }
    }
}

} // namespace tv::test
