#include "import/FileCheck.h"

#include "core/TextHelpers.h"
#include "import/ChunkFiles.h"
#include "platform/db/DateText.h"

#include <QFile>
#include <QFileInfo>

namespace tv::import {

QSet<QString> loadAccountSet(db::Connection &conn)
{
    QSet<QString> out;
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT `Ucet` FROM `memImport`"));
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toString().trimmed());
    return out;
}

QStringList exemptionPrefixes(const QString &list)
{
    QStringList out;
    for (QString item : list.split(u',')) {
        item.remove(u'*');
        item = item.trimmed();
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

QString noAccountListMessage()
{
    return QStringLiteral("Importujte soubor seznamu účtu ! Nelze pokračovat v kontrole souboru !");
}

QString checkNoPositionsMessage()
{
    return QStringLiteral("Definování pozice TAB pro import MD/Dal není nastavená ! Nelze pokračovat v importu.");
}

QString checkSkippedDatesMessage(qint64 lines)
{
    return QStringLiteral("Řádky bez platného data nebyly zkontrolovány: %1.").arg(lines);
}

QString fileCheckTitle()
{
    return QStringLiteral("Seznam neevidováných nebo neexistujících účtů: ");
}

namespace {

// The amount column of a listed side and the value it adds: the import's
// amount text with blanks as no-break blanks and a decimal point, its sign
// kept; "0,00" and nothing for an amount that is not a number.
struct SideAmount {
    QString column;
    core::Castka value;
};

SideAmount sideAmount(const QString &field)
{
    const QString stored = FormatImportAmount(field).left(15);
    QString column = stored;
    if (!core::IsNumberText(column))
        return {QStringLiteral("0,00"), {}};
    const core::Castka value = core::Castka::parse(stored);
    if (stored.trimmed().startsWith(u'-'))
        column.prepend(u'-');
    return {column, value};
}

class Checker {
public:
    Checker(const FileCheckRequest &request, FileCheckResult &result) : r_(request), out_(result) {}

    void line(const QString &text)
    {
        const auto date = importDate(lineField(text, r_.layout.datum));
        if (!date) {
            ++out_.linesNoDate;
            return;
        }
        if (*date < r_.from || *date > r_.to)
            return;
        const QString dateText = db::dateToText(*date);
        side(text, dateText, r_.layout.ucetMd, r_.layout.grantMd, false);
        side(text, dateText, r_.layout.ucetDal, r_.layout.grantDal, true);
    }

private:
    void side(const QString &text, const QString &dateText, int accountCol, int grantCol, bool dal)
    {
        const QString account = importAccountText(lineField(text, accountCol));
        if (r_.accounts.contains(account))
            return;
        for (const QString &prefix : r_.exemptions)
            if (account.startsWith(prefix))
                return;
        const SideAmount amount = sideAmount(lineField(text, r_.layout.castka));
        const QString number = (dal ? QStringLiteral("\t") : QString()) + QString::number(n_) + u'.';
        QString out = number.rightJustified(6, u' ');
        out += QStringLiteral("   ") + account + QStringLiteral("   ");
        out += lineField(text, grantCol).trimmed().left(6).leftJustified(6, u' ') + u'\t';
        out += lineField(text, r_.layout.doklad).trimmed().left(15).leftJustified(15, u' ') + u'\t';
        out += dateText + QStringLiteral("    ");
        out += lineField(text, r_.layout.text).trimmed().left(40).leftJustified(40, u' ') + u'\t';
        out += amount.column.rightJustified(15, u' ') + QStringLiteral("   ");
        out += dal ? QStringLiteral("DAL") : QStringLiteral("MD ");
        out_.lines << out;
        (dal ? out_.dal : out_.md) += amount.value;
        ++n_;
    }

    const FileCheckRequest &r_;
    FileCheckResult &out_;
    qint64 n_ = 1;
};

} // namespace

FileCheckResult CheckImportFile(const FileCheckRequest &request, ImportProgress &progress)
{
    FileCheckResult result;
    if (request.accounts.isEmpty()) {
        result.status = FileCheckResult::Status::NoAccounts;
        return result;
    }
    if (!request.layout.complete()) {
        result.status = FileCheckResult::Status::NoPositions;
        return result;
    }
    if (request.fileName.isEmpty())
        return result;
    const QString folder = request.tempFolder.isEmpty() ? importTempFolder() : request.tempFolder;
    const qint64 lines = SplitImportFile(request.fileName, folder);
    ProgressWalk walk(progress, 1, lines, 1);
    Checker checker(request, result);
    for (qint64 k = 1;; ++k) {
        QFile chunk(chunkFilePath(folder, k));
        if (!chunk.open(QIODevice::ReadOnly))
            break;
        progress.setChunkTime(db::dateTimeToText(QFileInfo(chunk).lastModified()));
        while (!chunk.atEnd()) {
            QByteArray bytes = chunk.readLine();
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
            const QString text = chunkLineText(bytes);
            if (text.trimmed().isEmpty() || !isDataLine(text))
                continue;
            checker.line(text);
            walk.step();
        }
    }
    walk.finish();
    return result;
}

} // namespace tv::import
