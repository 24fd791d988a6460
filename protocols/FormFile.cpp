#include "protocols/FormFile.h"

#include "core/TextHelpers.h"
#include "protocols/FormStore.h"
#include "protocols/ParamStrings.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QRegularExpression>

namespace tv::protocols {

namespace {

const QString kSection = QStringLiteral("FORMULAR");

QString poleKey(int n, const char *suffix)
{
    return QStringLiteral("POLE_%1_%2").arg(n).arg(QLatin1String(suffix));
}

} // namespace

QString exportFormFile(const QString &fileName, const QString &title, qint64 idForm, const QStringList &formParam,
                       const clsDocument &fields)
{
    QList<std::pair<QString, QString>> values;
    values.reserve(2 + 4 * fields.Count());
    values.append({QStringLiteral("DOKUMENT"),
                   title + QLatin1Char('#') + QString::number(idForm) + QLatin1Char('#') + formParam.join(QLatin1Char('~'))});
    values.append({QStringLiteral("POLE_MAX"), QString::number(fields.Count())});
    int n = 0;
    for (const clsField &f : fields) {
        ++n;
        values.append({poleKey(n, "TYPE"), QString::number(f.Typ)});
        values.append({poleKey(n, "ID"), QString::number(f.ID)});
        values.append({poleKey(n, "RAZENI"), QString::number(f.TabIndex)});
        values.append({poleKey(n, "PARAM_FIELDS"),
                       QStringList{numberText(f.Height), numberText(f.Width), numberText(f.Top), numberText(f.Left), numberText(f.Font),
                                   f.Bold ? QStringLiteral("1") : QStringLiteral("0"), QString(),
                                   QString::number(f.EditList), f.Caption}
                           .join(QLatin1Char('~'))});
    }
    QString error;
    settings::ProfileFile file(fileName);
    if (!file.writeMany(kSection, values, &error))
        return error;
    return {};
}

FormFileRead readFormFile(const QString &fileName)
{
    FormFileRead out;
    const settings::ProfileSnapshot ini = settings::ProfileSnapshot::load(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!ini.exists() || !ini.readable()) {
        out.error = QStringLiteral("Soubor %1 nelze přečíst.").arg(shown);
        return out;
    }
    auto read = [&](const QString &key, int buffer) {
        return core::CutAtCtrlChar(ini.read(kSection, key, QString(), buffer));
    };
    auto refuse = [&](const QString &key, const QString &why) {
        out.error = QStringLiteral("Soubor %1 není platný formulář: klíč %2 %3; nic nebylo importováno.")
                        .arg(shown, key, why);
        return out;
    };

    const QStringList doc = read(QStringLiteral("DOKUMENT"), 150).trimmed().split(QLatin1Char('#'));
    if (doc.size() == 1 && doc.first().isEmpty())
        return refuse(QStringLiteral("DOKUMENT"), QStringLiteral("chybí"));
    if (doc.size() < 3)
        return refuse(QStringLiteral("DOKUMENT"), QStringLiteral("nemá tři části oddělené znakem \"#\""));
    if (doc.at(0).trimmed().isEmpty())
        return refuse(QStringLiteral("DOKUMENT"), QStringLiteral("nemá název dokumentu"));
    if (doc.at(2).split(QLatin1Char('~')).size() != 10)
        return refuse(QStringLiteral("DOKUMENT"), QStringLiteral("nemá parametry formuláře o deseti položkách"));
    out.content.name = doc.at(0).trimmed();
    out.content.formParam = doc.at(2);

    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
    const auto max = whole.match(read(QStringLiteral("POLE_MAX"), 150));
    if (!max.hasMatch())
        return refuse(QStringLiteral("POLE_MAX"), QStringLiteral("chybí nebo není celé číslo"));
    const int count = max.captured(1).toInt();
    static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d{1,9})"));
    auto numberOf = [&](const QString &text) {
        const auto m = number.match(text);
        return m.hasMatch() ? m.captured(1).toLongLong() : 0;
    };
    for (int n = 1; n <= count; ++n) {
        FormFileField f;
        const auto type = whole.match(read(poleKey(n, "TYPE"), 10));
        f.type = type.hasMatch() ? type.captured(1).toInt() : 0;
        if (f.type < 1 || f.type > 4)
            return refuse(poleKey(n, "TYPE"), QStringLiteral("chybí nebo neurčuje typ pole 1 až 4"));
        f.id = numberOf(read(poleKey(n, "ID"), 10));
        f.razeni = int(numberOf(read(poleKey(n, "RAZENI"), 10)));
        f.param = read(poleKey(n, "PARAM_FIELDS"), 200);
        f.pacField = read(poleKey(n, "PAC_FIELDS"), 50).trimmed();
        out.content.fields.append(f);
    }
    return out;
}

ImportOutcome importFormFile(const QString &connectionString, const QString &fileName)
{
    const FormFileRead file = readFormFile(fileName);
    if (!file.error.isEmpty())
        return {0, file.error};
    const FormFileContent &c = file.content;
    try {
        db::Connection conn(connectionString);
        db::Transaction t(conn);
        requireStudioRight(conn);
        conn.execute(QStringLiteral("INSERT INTO documents (`name`, `form_param`) VALUES (?, ?)"),
                     {c.name, c.formParam});
        const qint64 id = conn.lastInsertId();
        conn.execute(QStringLiteral("UPDATE documents SET `id` = ? WHERE `key` = ?"), {id, id});
        // Multi-row inserts of up to 500 fields each.
        constexpr int kBatch = 500;
        for (qsizetype from = 0; from < c.fields.size(); from += kBatch) {
            const qsizetype n = std::min<qsizetype>(kBatch, c.fields.size() - from);
            QString sql = QStringLiteral("INSERT INTO formulars (`type_field`, `id`, `razeni`, `param_field`, "
                                         "`pac_field`, `document`) VALUES ");
            db::Params params;
            params.reserve(n * 6);
            for (qsizetype i = 0; i < n; ++i) {
                const FormFileField &f = c.fields.at(from + i);
                sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
                params << f.type << f.id << f.razeni << f.param << f.pacField << id;
            }
            conn.execute(sql, params);
        }
        t.commit();
        return {id, {}};
    } catch (const db::DbError &e) {
        return {0, QStringLiteral("Formulář nebyl importován: ") + e.text()};
    }
}

} // namespace tv::protocols
