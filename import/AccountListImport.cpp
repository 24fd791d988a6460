#include "import/AccountListImport.h"

#include "core/PlanLocks.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"

namespace tv::import {

QStringList accountListTables()
{
    return {QStringLiteral("memImport"), QStringLiteral("GrantTabl_Main"), QStringLiteral("Grant_devize_1"),
            QStringLiteral("Grant_devize_2"), QStringLiteral("Grant_devize_3")};
}

ImportResult importAccountList(db::Connection &conn, const QString &fileName, ImportProgress &progress,
                               const QString &tempFolder, const std::optional<core::ImportFileFormat> &format)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        GuardHeld::renew(conn, ImportGuard::Tree); // a list kept by a step before is no longer the list
        const QStringList tables = accountListTables();
        TruncateTable(conn, tables.first());
        // The plans between the list and the tree, as the tree build takes them.
        core::lockPlans(conn);
        for (const QString &table : tables.mid(1))
            TruncateTable(conn, table);
        ImportRequest request;
        request.fileName = fileName;
        request.format = format;
        request.type = ImportType::AccountList;
        request.groupTexts = loadGroupTexts(conn);
        request.tempFolder = tempFolder;
        return ImportTextFile(conn, request, progress);
    });
}

} // namespace tv::import
