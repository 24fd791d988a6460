#include "protocols/FormFile.h"

#include "core/TextHelpers.h"
#include "protocols/FormStore.h"
#include "protocols/ParamStrings.h"
#include "platform/ProfileFile.h"
#include "platform/TextFileEncoding.h"
#include "platform/WholeFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace tv::protocols {

namespace {

const QString kSection = QStringLiteral("FORMULAR");
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// The import's buffers: a value keeps at most the size less one characters.
constexpr int kDokumentBuffer = 150;
constexpr int kMaxBuffer = 150;
constexpr int kNumberBuffer = 10;
constexpr int kParamBuffer = 200;
constexpr int kPacBuffer = 50;

QString poleKey(int n, const char *suffix)
{
    return QStringLiteral("POLE_%1_%2").arg(n).arg(QLatin1String(suffix));
}

// The buffer the import reads a key into.
int bufferOf(const QString &key)
{
    if (key == QLatin1String("DOKUMENT"))
        return kDokumentBuffer;
    if (key == QLatin1String("POLE_MAX"))
        return kMaxBuffer;
    if (key.endsWith(QLatin1String("_PARAM_FIELDS")))
        return kParamBuffer;
    if (key.endsWith(QLatin1String("_PAC_FIELDS")))
        return kPacBuffer;
    return kNumberBuffer;
}

// The position of the first character the import cuts a value at, or -1.
qsizetype controlCharAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() < 31)
            return i;
    return -1;
}

bool isWhole(const QString &text, bool negative)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    static const QRegularExpression signedWhole(QStringLiteral("^\\s*-?\\d{1,9}\\s*$"));
    return (negative ? signedWhole : plain).match(text).hasMatch();
}

QString importMessage(const QString &shownName, const FormFileProblem &p)
{
    if (p.key.isEmpty())
        return QStringLiteral("Soubor %1 není platný formulář: %2; nic nebylo importováno.")
            .arg(QDir::toNativeSeparators(shownName), p.reason);
    const QString key = p.line > 0 ? QStringLiteral("%1 na řádku %2").arg(p.key, QString::number(p.line)) : p.key;
    return QStringLiteral("Soubor %1 není platný formulář: klíč %2 %3; nic nebylo importováno.")
        .arg(QDir::toNativeSeparators(shownName), key, p.reason);
}

// A refused file: no content, no cut keys, the problem and its message.
void refuseRead(FormFileRead &out, const QString &shownName, const FormFileProblem &p)
{
    out.content = {};
    out.cut.clear();
    out.problem = p;
    out.error = importMessage(shownName, p);
}

// Why a file whose last line has no line end is refused where a cut there
// could leave a value the import takes: the export, as the settings-file
// functions of the old installation, ends every line.
QString openLineReason()
{
    return QStringLiteral("je na posledním řádku souboru a ten nemá konec řádku, který export formuláře píše: soubor "
                          "je nejspíš useknutý uprostřed hodnoty (je-li celý, ukončete poslední řádek klávesou Enter)");
}

// The problem of a file whose last line has no line end, where a cut there
// may read like a whole value: a number or a caption cut short, an empty
// patient link, a key cut short (no "="). A patient link that names
// something is left to checkPatientLinks (`openLink` receives its line); a
// blank line, a comment, a section and a setting the import does not read
// change nothing.
std::optional<FormFileProblem> openLastLineProblem(const settings::ProfileSnapshot &ini, int &openLink)
{
    const int open = ini.openLastLine();
    const QString text = ini.openLastText().trimmed();
    if (open == 0 || text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return FormFileProblem{QString(), 0,
                               QStringLiteral("poslední řádek %1 (\"%2\") nemá konec řádku ani znak \"=\": soubor "
                                              "je nejspíš useknutý uprostřed klíče")
                                   .arg(QString::number(open), text)};
    // Only the line value() reads counts: a key of another section or a
    // repeated one is not read.
    const QString key = text.left(eq).trimmed().toUpper();
    if (ini.line(kSection, key) != open)
        return std::nullopt;
    static const QRegularExpression fieldKey(QStringLiteral("^POLE_(\\d{1,9})_(TYPE|ID|RAZENI|PARAM_FIELDS|PAC_FIELDS)$"));
    const QRegularExpressionMatch field = fieldKey.match(key);
    if (field.hasMatch()) {
        const int n = field.captured(1).toInt();
        const QString max = ini.value(kSection, QStringLiteral("POLE_MAX")).value_or(QString());
        // A field beyond POLE_MAX is not read ("POLE_03_TYPE" is no key of field 3).
        if (key != poleKey(n, field.captured(2).toLatin1().constData())
            || (isWhole(max, false) && n > max.trimmed().toInt()))
            return std::nullopt;
        if (field.captured(2) == QLatin1String("PAC_FIELDS")
            && !ini.value(kSection, key).value_or(QString()).trimmed().isEmpty()) {
            openLink = open;
            return std::nullopt;
        }
    } else if (key != QLatin1String("DOKUMENT") && key != QLatin1String("POLE_MAX")) {
        return std::nullopt;
    }
    return FormFileProblem{key, open, openLineReason()};
}

// A parameter string cut within its caption: the caption is its last item
// (nine items) and the cut kept every separator before it.
bool cutInCaption(const QString &key, const QString &full, const QString &kept)
{
    return key.endsWith(QLatin1String("_PARAM_FIELDS")) && full.count(QLatin1Char('~')) == 8
           && kept.count(QLatin1Char('~')) == 8;
}

} // namespace

FormFileRead parseFormFile(const QByteArray &bytes, const QString &shownName)
{
    FormFileRead out;
    // Its text goes into the database: refused as an import file's is.
    const settings::ProfileSnapshot ini = settings::ProfileSnapshot::parse(bytes, true);
    auto refuse = [&](const FormFileProblem &p) {
        refuseRead(out, shownName, p);
        return out;
    };
    auto refuseKey = [&](const QString &key, const QString &why) {
        return refuse(FormFileProblem{key, ini.line(kSection, key), why});
    };
    // Text the one decision for text files refuses would be stored garbled.
    if (const QString &damage = ini.textDamage(); !damage.isEmpty())
        return refuse(FormFileProblem{QString(), 0, damage});
    if (auto open = openLastLineProblem(ini, out.openLinkLine))
        return refuse(*open);
    // The value up to its first control character ("" when missing), cut to
    // its buffer. Only a caption may lose its end: any other cut gives a
    // valid but different number, flag or form parameter, and the first such
    // key is kept in `badCut`.
    std::optional<FormFileProblem> badCut;
    auto read = [&](const QString &key) {
        const QString full = ini.value(kSection, key).value_or(QString());
        QString kept = full;
        const qsizetype control = controlCharAt(kept);
        if (control >= 0)
            kept.truncate(control);
        const int buffer = bufferOf(key);
        kept = settings::ProfileFile::cutToBuffer(kept, buffer);
        // What goes is nothing, or only blanks and control characters.
        const QStringView lost = QStringView(full).mid(kept.size());
        if (std::all_of(lost.begin(), lost.end(), [](QChar c) { return c.unicode() < 32 || c.isSpace(); }))
            return kept;
        if (cutInCaption(key, full, kept)) {
            out.cut.append(key);
        } else if (!badCut) {
            const QString why = control >= 0 && control < buffer - 1
                ? QStringLiteral("obsahuje řídicí znak, u kterého import hodnotu utne; utnout lze jen popis pole")
                : QStringLiteral("má %1 znaků, import načte nejvýše %2; zkrátit lze jen popis pole, "
                                 "ne číslo, příznak ani parametry formuláře")
                      .arg(full.size())
                      .arg(buffer - 1);
            badCut = FormFileProblem{key, ini.line(kSection, key), why};
        }
        return kept;
    };

    const QString dokument = read(QStringLiteral("DOKUMENT"));
    if (badCut)
        return refuse(*badCut);
    const QStringList doc = dokument.trimmed().split(QLatin1Char('#'));
    if (doc.size() == 1 && doc.first().isEmpty())
        return refuseKey(QStringLiteral("DOKUMENT"), QStringLiteral("chybí"));
    if (doc.size() < 3)
        return refuseKey(QStringLiteral("DOKUMENT"), QStringLiteral("nemá tři části oddělené znakem \"#\""));
    if (doc.at(0).trimmed().isEmpty())
        return refuseKey(QStringLiteral("DOKUMENT"), QStringLiteral("nemá název dokumentu"));
    if (const QString problem = checkFormParam(doc.at(2)); !problem.isEmpty())
        return refuseKey(QStringLiteral("DOKUMENT"), problem);
    out.content.name = doc.at(0);
    out.content.formParam = doc.at(2);

    const QString max = read(QStringLiteral("POLE_MAX"));
    if (badCut)
        return refuse(*badCut);
    if (!isWhole(max, false))
        return refuseKey(QStringLiteral("POLE_MAX"), QStringLiteral("chybí nebo není celé číslo"));
    const int count = max.trimmed().toInt();
    for (int n = 1; n <= count; ++n) {
        FormFileField f;
        const QString type = read(poleKey(n, "TYPE"));
        const QString id = read(poleKey(n, "ID"));
        const QString razeni = read(poleKey(n, "RAZENI"));
        f.param = read(poleKey(n, "PARAM_FIELDS"));
        f.pacField = read(poleKey(n, "PAC_FIELDS"));
        if (badCut)
            return refuse(*badCut);
        f.type = isWhole(type, false) ? type.trimmed().toInt() : 0;
        if (f.type < 1 || f.type > 4)
            return refuseKey(poleKey(n, "TYPE"), QStringLiteral("chybí nebo neurčuje typ pole 1 až 4"));
        if (!id.trimmed().isEmpty() && !isWhole(id, true))
            return refuseKey(poleKey(n, "ID"), QStringLiteral("není celé číslo"));
        if (!razeni.trimmed().isEmpty() && !isWhole(razeni, true))
            return refuseKey(poleKey(n, "RAZENI"), QStringLiteral("není celé číslo"));
        if (!ini.value(kSection, poleKey(n, "PARAM_FIELDS")))
            return refuseKey(poleKey(n, "PARAM_FIELDS"), QStringLiteral("chybí"));
        if (const QString problem = checkFieldParam(f.param); !problem.isEmpty())
            return refuseKey(poleKey(n, "PARAM_FIELDS"), problem);
        f.id = id.trimmed().toLongLong();
        f.razeni = razeni.trimmed().toInt();
        f.pacField = f.pacField.trimmed();
        f.pacLine = ini.line(kSection, poleKey(n, "PAC_FIELDS"));
        out.content.fields.append(f);
    }

    return out;
}

void checkPatientLinks(FormFileRead &read, const QString &shownName, const QStringList &columns)
{
    if (read.problem)
        return;
    for (qsizetype i = 0; i < read.content.fields.size(); ++i) {
        const FormFileField &f = read.content.fields.at(i);
        const QString link = f.pacField.trimmed();
        const QString key = poleKey(int(i) + 1, "PAC_FIELDS");
        if (!columns.contains(link, Qt::CaseInsensitive)) {
            refuseRead(read, shownName,
                       FormFileProblem{key, f.pacLine,
                                       QStringLiteral("neuvádí žádný sloupec pacienta této databáze (\"%1\"): "
                                                      "soubor je useknutý uprostřed hodnoty, nebo je z jiné instalace")
                                           .arg(f.pacField)});
            return;
        }
        // On a last line without its line end a link is whole only where no
        // longer column begins with it.
        if (f.pacLine > 0 && f.pacLine == read.openLinkLine
            && std::any_of(columns.cbegin(), columns.cend(), [&](const QString &c) {
                   return c.size() > link.size() && c.startsWith(link, Qt::CaseInsensitive);
               })) {
            refuseRead(read, shownName, FormFileProblem{key, f.pacLine, openLineReason()});
            return;
        }
    }
}

QString cutKeysMessage(const QStringList &keys)
{
    if (keys.isEmpty())
        return {};
    return QStringLiteral("Popisy polí byly delší, než import načte, a import je zkrátil (klíče %1); "
                          "ostatní hodnoty jsou načteny celé.")
        .arg(keys.join(QStringLiteral(", ")));
}

QString exportCutMessage(const QStringList &keys)
{
    if (keys.isEmpty())
        return {};
    return QStringLiteral("Popisy polí jsou delší, než import formuláře načte: import je zkrátí (klíče %1); "
                          "ostatní hodnoty se načtou celé.")
        .arg(keys.join(QStringLiteral(", ")));
}

FormFileRead readFormFile(const QString &fileName)
{
    const files::WholeFile file = files::readWholeFile(fileName, kMaxFileBytes);
    if (!file.ok()) {
        FormFileRead out;
        out.error = file.problem == files::WholeFileProblem::TooLarge
                        ? QStringLiteral("Soubor %1 je na formulář příliš velký; nic nebylo importováno.")
                              .arg(QDir::toNativeSeparators(fileName))
                        : files::wholeFileMessage(file, fileName) + QStringLiteral(" Nic nebylo importováno.");
        return out;
    }
    return parseFormFile(file.bytes, fileName);
}

ExportOutcome ExportFormFile(const QString &fileName, const QString &title, qint64 idForm,
                             const QStringList &formParam, const clsDocument &fields)
{
    auto refuse = [](const QString &why) {
        return ExportOutcome{QStringLiteral("Formulář nebyl exportován: %1.").arg(why), {}};
    };
    if (title.contains(QLatin1Char('#')))
        return refuse(QStringLiteral("název dokumentu \"%1\" obsahuje znak \"#\"").arg(title));
    // The import trims the value it reads: blanks before the name are lost.
    qsizetype blanks = 0;
    while (blanks < title.size() && title.at(blanks).isSpace())
        ++blanks;
    if (blanks > 0)
        return refuse(QStringLiteral("název dokumentu \"%1\" začíná prázdnými znaky (%2), které import formuláře "
                                     "vynechá: načetl by se jako \"%3\"; odstraňte je ze začátku názvu")
                          .arg(title, QString::number(blanks), title.mid(blanks).trimmed()));

    QList<std::pair<QString, QString>> values;
    values.reserve(2 + 4 * fields.Count());
    values.append({QStringLiteral("DOKUMENT"), title + QLatin1Char('#') + QString::number(idForm) + QLatin1Char('#') +
                                                   formParam.join(QLatin1Char('~'))});
    values.append({QStringLiteral("POLE_MAX"), QString::number(fields.Count())});
    int n = 0;
    for (const clsField &f : fields) {
        ++n;
        values.append({poleKey(n, "TYPE"), QString::number(f.Typ)});
        values.append({poleKey(n, "ID"), QString::number(f.ID)});
        values.append({poleKey(n, "RAZENI"), QString::number(f.TabIndex)});
        values.append({poleKey(n, "PARAM_FIELDS"),
                       QStringList{localeNumberText(f.Height), localeNumberText(f.Width), localeNumberText(f.Top),
                                   localeNumberText(f.Left), localeNumberText(f.Font),
                                   f.Bold ? QStringLiteral("1") : QStringLiteral("0"), QString(),
                                   QString::number(f.EditList), f.Caption}
                           .join(QLatin1Char('~'))});
    }

    // Nothing the import would refuse or read otherwise is written; only a
    // caption may be longer than the import reads (the import cuts it).
    QString probe = QStringLiteral("[FORMULAR]\n");
    for (const auto &[key, value] : values) {
        if (controlCharAt(value) >= 0)
            return refuse(QStringLiteral("klíč %1 obsahuje řídicí znak (tabulátor nebo konec řádku)").arg(key));
        const int buffer = bufferOf(key);
        if (value.size() > buffer - 1 && !key.endsWith(QLatin1String("_PARAM_FIELDS")))
            return refuse(key == QLatin1String("DOKUMENT")
                              ? QStringLiteral("název dokumentu je příliš dlouhý: klíč DOKUMENT má %1 znaků, "
                                               "import načte nejvýše %2")
                                    .arg(value.size())
                                    .arg(buffer - 1)
                              : QStringLiteral("klíč %1 má %2 znaků, import načte nejvýše %3")
                                    .arg(key, QString::number(value.size()), QString::number(buffer - 1)));
        probe += settings::ProfileFile::settingLine(key, value) + QLatin1Char('\n');
    }
    const FormFileRead back = parseFormFile(text::encodeTextFile(probe), fileName);
    if (back.problem)
        return refuse(QStringLiteral("klíč %1 %2").arg(back.problem->key, back.problem->reason));
    auto differs = [&](const QString &key) {
        return refuse(QStringLiteral("klíč %1 by se při importu načetl jinak").arg(key));
    };
    if (back.content.name != title || back.content.formParam != formParam.join(QLatin1Char('~')))
        return differs(QStringLiteral("DOKUMENT"));
    for (int i = 0; i < fields.Count(); ++i) {
        const clsField &f = fields.Item(i + 1);
        const FormFileField &b = back.content.fields.at(i);
        if (b.type != f.Typ || b.id != f.ID || b.razeni != f.TabIndex)
            return differs(poleKey(i + 1, "TYPE"));
        const QString &param = values.at(2 + 4 * i + 3).second;
        if (b.param != settings::ProfileFile::cutToBuffer(param, kParamBuffer))
            return differs(poleKey(i + 1, "PARAM_FIELDS"));
    }

    QString error;
    settings::ProfileFile file(fileName);
    if (!file.writeMany(kSection, values, &error))
        return {QStringLiteral("Formulář nebyl exportován: ") + error, {}};
    return {{}, back.cut};
}

ImportOutcome ImportFormFile(const QString &connectionString, const QString &fileName)
{
    FormFileRead file = readFormFile(fileName);
    if (!file.error.isEmpty())
        return {0, file.error, {}};
    const FormFileContent &c = file.content;
    try {
        checkPatientLinks(file, fileName, patientColumns(connectionString));
        if (!file.error.isEmpty())
            return {0, file.error, {}};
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
        return {id, {}, file.cut};
    } catch (const db::DbError &e) {
        // A connection that went may have taken the commit with it: no claim
        // that nothing was imported.
        const QString head = e.failure() == db::Failure::ConnectionLost ? QStringLiteral("Import formuláře byl přerušen: ")
                                                                         : QStringLiteral("Formulář nebyl importován: ");
        return {0, head + e.text(), {}};
    }
}

} // namespace tv::protocols
