// Document key, names, pictures, sizes and stamps of grant documents.
#include "grants/register/DocumentRules.h"

#include "platform/Paths.h"

namespace tv::grants {

// Pure functions without shared state. DocumentStore uses them when it writes rows and again when
// it reads them, so a changed key, name or stamp rule must still fit the rows already stored.
QString documentKey(const QString &grantNumber)
{
    return grantNumber.trimmed();
}

QString storedFileName(const QString &file)
{
    if (!file.contains(u'/') && !file.contains(u'\\'))
        return {};
    return tv::paths::fileNamePart(file);
}

int documentTypePicture(const QString &file)
{
    // The tests are not exclusive and look at the whole path: "a.pdf.xls" ends as 3, and "b.docx"
    // gives 2 because it contains ".DOC".
    const QString up = file.toUpper();
    int picture = 4;
    if (up.contains(QLatin1String(".PDF")))
        picture = 1;
    if (up.contains(QLatin1String(".DOC")))
        picture = 2;
    if (up.contains(QLatin1String(".XLS")))
        picture = 3;
    return picture;
}

QString sizeInKb(qint64 bytes)
{
    qint64 q = bytes / 1000;
    const qint64 r = bytes % 1000;
    // A tie goes to the even number: 1500 has q = 1, odd, and becomes 2, while 2500 has q = 2 and
    // stays.
    if (r > 500 || (r == 500 && q % 2 == 1))
        ++q;
    return QString::number(q);
}

QString newRecordStamp(const QDateTime &now)
{
    return now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString saveStamp(const QDateTime &now) { return newRecordStamp(now); }

OpenWith openWithFor(const QString &fileName)
{
    const QString suffix = fileName.section(u'.', -1).toLower();
    // Without a dot section() returns the whole name, so a file called just "pdf" would pass as a
    // PDF but for this test.
    if (fileName.contains(u'.')
        && (suffix == QLatin1String("pdf") || suffix == QLatin1String("htm")
            || suffix == QLatin1String("html")))
        return OpenWith::BrowserWindow;
    return OpenWith::DefaultProgram;
}

} // namespace tv::grants
