#include "import/AccountListImport.h"

#include "import/ChunkFiles.h"

namespace tv::import {

QStringList accountListTables()
{
    return {QStringLiteral("memImport"), QStringLiteral("grant_devize_1"), QStringLiteral("grant_devize_2"),
            QStringLiteral("grant_devize_3"), QStringLiteral("granttabl_main")};
}

ImportResult importAccountList(db::Connection &conn, const QString &fileName, ImportProgress &progress,
                               const QString &tempFolder, const std::optional<core::ImportFileFormat> &format)
{
    for (const QString &table : accountListTables())
        TruncateTable(conn, table);
    ImportRequest request;
    request.fileName = fileName;
    request.format = format;
    request.type = ImportType::AccountList;
    request.groupTexts = loadGroupTexts(conn);
    request.tempFolder = tempFolder;
    return ImportTextFile(conn, request, progress);
}

} // namespace tv::import
