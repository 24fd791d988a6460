#include "ProfileFile.h"

#include "Paths.h"
#include "TextFileEncoding.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace tv::settings {
namespace {

// A settings file is a few kilobytes; a larger one is not read.
constexpr qint64 kMaxProfileBytes = qint64(16) << 20;

// One line of a file. A line of a file marked as UTF-8 that reads garbled
// in either encoding (UTF-8 letters beside bytes UTF-8 cannot read) keeps
// its bytes: it is no setting (its text, the windows-1250 reading, still
// starts a section), and a write puts the bytes back as they were.
struct Line
{
    QString text;
    QByteArray kept;
    bool unreadable() const { return !kept.isEmpty(); }
};

// The file split into lines, with what is needed to write it back alike.
struct Document
{
    QList<Line> lines;
    QString eol = QStringLiteral("\n");
    bool readable = true; // false: the file exists but could not be read
    QString problem;      // why it could not be read
    QString damage;       // text::TextFile::problem of its bytes
    LineNumbers ansi;     // the lines read as windows-1250 after a UTF-8 mark
    LineNumbers unreadable; // the lines of that file that read garbled either way
    bool endsOpen = false;  // the last line has no line end
};

struct LineSpan
{
    qsizetype start = 0;
    qsizetype size = 0;
};

// A line ends at CR LF, at CR alone or at LF alone, as the Windows profile
// functions read it; the end of the text ends the last line. `eol` receives
// the first line end (unchanged when there is none).
QList<LineSpan> lineSpans(QStringView text, QString &eol)
{
    QList<LineSpan> spans;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n');
        if (spans.isEmpty())
            eol = crlf ? QStringLiteral("\r\n") : QString(c);
        spans.append({start, i - start});
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        spans.append({start, text.size() - start});
    return spans;
}

// The lines of a file marked as UTF-8 that UTF-8 cannot read whole (lines
// edited in windows-1250 for an old installation), each in the one encoding
// that reads it: UTF-8 where it is valid, else windows-1250 (as a file
// without the mark would be read), recorded in doc.ansi. A line that holds
// UTF-8 letters beside bytes UTF-8 cannot read (cut inside a character, or
// mixed of both encodings) reads garbled either way: it keeps its bytes and
// is recorded in doc.unreadable. False for an unmarked or a UTF-16/32 file.
bool linesAfterMark(const QByteArray &bytes, Document &doc)
{
    if (!text::startsWithUtf8Bom(bytes) || text::wideEncoding(bytes) != text::WideEncoding::None)
        return false;
    const QByteArrayView body = QByteArrayView(bytes).sliced(text::kUtf8BomSize);
    // One character a byte: the lines of this text are the lines of the bytes
    // (a line end is the same byte in both encodings, and no UTF-8 sequence
    // holds it).
    const QString bytewise = text::decode(body, text::Encoding::Cp1250);
    const QList<LineSpan> spans = lineSpans(bytewise, doc.eol);
    doc.lines.reserve(spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const LineSpan &span = spans[i];
        const QByteArrayView line = body.sliced(span.start, span.size);
        text::TextBytes check;
        check.feed(line);
        check.finish();
        if (check.firstNotUtf8() < 0) {
            doc.lines.append({text::decode(line, text::Encoding::Utf8), {}});
            continue;
        }
        const QString ansi = bytewise.sliced(span.start, span.size);
        if (check.firstLetterUtf8() >= 0) {
            doc.lines.append({ansi, line.toByteArray()});
            doc.unreadable.add(int(i) + 1);
        } else {
            doc.lines.append({ansi, {}});
            doc.ansi.add(int(i) + 1);
        }
    }
    return true;
}

// The lines of a file's text as decoded.
void linesOf(const QString &text, Document &doc)
{
    const QList<LineSpan> spans = lineSpans(text, doc.eol);
    doc.lines.reserve(spans.size());
    for (const LineSpan &span : spans)
        doc.lines.append({text.mid(span.start, span.size), {}});
}

Document parseDocument(const QByteArray &bytes, bool importFile = false)
{
    Document doc;
    const text::TextFile decoded = text::decodeTextFile(bytes, importFile);
    // A settings file marked as UTF-8 with lines edited in windows-1250 is
    // read line by line (a file whose text goes into the database stays
    // refused).
    if (decoded.problem.isEmpty())
        linesOf(decoded.text, doc);
    else if (importFile || !linesAfterMark(bytes, doc))
        doc.damage = decoded.problem;
    doc.endsOpen = !doc.lines.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r');
    return doc;
}

Document load(const QString &path)
{
    const files::WholeFile file = files::readWholeFile(path, kMaxProfileBytes);
    if (file.problem == files::WholeFileProblem::Missing)
        return {};
    if (!file.ok()) {
        Document doc;
        doc.readable = false;
        doc.problem = files::wholeFileMessage(file, path);
        return doc;
    }
    Document doc = parseDocument(file.bytes);
    if (!doc.damage.isEmpty()) {
        // Text that cannot be read without loss is neither used nor written over.
        doc.readable = false;
        doc.problem = QStringLiteral("Soubor %1 nelze přečíst: %2.").arg(QDir::toNativeSeparators(path), doc.damage);
    }
    return doc;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line; an unclosed bracket runs to the end.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype end = t.indexOf(QLatin1Char(']'));
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

// Key and raw value of a "key=value" line; comments and other lines give false.
bool keyValueOf(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

QString unquoted(const QString &raw)
{
    if (raw.size() >= 2 && raw.front() == raw.back()
        && (raw.front() == QLatin1Char('"') || raw.front() == QLatin1Char('\'')))
        return raw.mid(1, raw.size() - 2);
    return raw;
}

// A value as the file holds it: in double quotes when reading would
// otherwise lose something (blanks at its ends, or a pair of quotes around
// it), so that reading gives back exactly the value.
QString fileText(const QString &value)
{
    if (unquoted(value.trimmed()) != value)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// Key and raw value of a line that is a setting (see keyValueOf); an
// unreadable line is none.
bool settingOf(const Line &line, QString &key, QString &value)
{
    return !line.unreadable() && keyValueOf(line.text, key, value);
}

// Calls visit(index, section, key, rawValue) for every setting line of the
// document; lines before the first section belong to no section.
void forEachSetting(const Document &doc,
                    const std::function<void(qsizetype, const QString &, const QString &,
                                             const QString &)> &visit)
{
    std::optional<QString> section;
    QString key, value;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        if (auto name = sectionOf(doc.lines[i].text))
            section = name;
        else if (section && settingOf(doc.lines[i], key, value))
            visit(i, *section, key, value);
    }
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Writes the document atomically. Another process writing at the same time is
// kept out by a lock file beside the settings file (see modify()).
bool save(const QString &path, const Document &doc, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // UTF-8 with a byte order mark (text::encodeTextFile), each unreadable
    // line as the bytes it had.
    const QByteArray eol = doc.eol.toUtf8();
    QByteArray bytes = text::encodeTextFile(QString());
    for (const Line &line : doc.lines)
        bytes += (line.unreadable() ? line.kept : line.text.toUtf8()) + eol;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("Soubor %1 nelze uložit: %2; nic nebylo uloženo.")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return true;
}

using Edit = std::function<bool(Document &)>; // returns whether anything changed

bool modify(const QString &path, const Edit &edit, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(1000)) {
        // No lock file can be made beside the file: the folder is missing
        // and cannot be made, or it is not writable.
        if (lock.error() != QLockFile::LockFailedError)
            return fail(error, QStringLiteral("Soubor %1 nelze uložit: do složky %2 nelze zapisovat; nic nebylo uloženo.")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
        // Another writer holds the file: try once more after clearing a lock
        // its crashed owner left, then give up rather than write over it.
        if (!(lock.removeStaleLockFile() && lock.tryLock(1000)) && !lock.tryLock(1000))
            return fail(error, QStringLiteral("Soubor %1 právě zapisuje jiný program; nic nebylo uloženo.")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    Document doc = load(path);
    if (!doc.readable)
        return fail(error, doc.problem + QStringLiteral(" Nic nebylo uloženo."));
    if (!edit(doc))
        return true;
    return save(path, doc, error);
}

} // namespace

void LineNumbers::add(int line)
{
    if (m_shown.size() < kShown)
        m_shown.append(line);
    ++m_count;
}

QString LineNumbers::text() const
{
    QStringList numbers;
    for (int line : m_shown)
        numbers.append(QString::number(line));
    if (const qsizetype more = m_count - m_shown.size(); more > 0)
        return numbers.join(QStringLiteral(", "))
               + (more < 5 ? QStringLiteral(" a %1 další") : QStringLiteral(" a %1 dalších")).arg(more);
    if (numbers.size() < 2)
        return numbers.join(QString());
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" a ") + last;
}

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

bool ProfileFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString ProfileFile::settingLine(const QString &key, const QString &value)
{
    return key.trimmed() + QLatin1Char('=') + fileText(value);
}

QString ProfileFile::cutToBuffer(const QString &text, int bufferSize)
{
    if (bufferSize < 2)
        return QString();
    qsizetype n = std::min<qsizetype>(text.size(), bufferSize - 1);
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

std::optional<QString> ProfileFile::rawValue(const QString &section, const QString &key) const
{
    std::optional<QString> found;
    forEachSetting(load(m_path), [&](qsizetype, const QString &s, const QString &k, const QString &v) {
        if (!found && sameName(s, section) && sameName(k, key))
            found = v;
    });
    return found;
}

std::optional<QString> ProfileFile::value(const QString &section, const QString &key) const
{
    if (auto raw = rawValue(section, key))
        return unquoted(*raw);
    return std::nullopt;
}

QString ProfileFile::read(const QString &section, const QString &key, const QString &def,
                          int bufferSize) const
{
    return cutToBuffer(value(section, key).value_or(def), bufferSize);
}

namespace {

// A name that would not read back: a key that is empty, holds "=", begins as
// a section or a comment does, or has blanks at its ends; a section name with
// "]" or blanks at its ends; a line break anywhere.
bool refusedName(const QString &section, const QString &key, const QString &value)
{
    return key.trimmed().isEmpty() || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('['))
           || key.startsWith(QLatin1Char(';')) || key != key.trimmed() || section.contains(QLatin1Char(']'))
           || section != section.trimmed() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value);
}

// Sets the keys in the document: existing ones in place, new ones after the
// last setting of the section's first block (or a new section at the end).
bool setKeys(Document &doc, const QString &section, const QList<std::pair<QString, QString>> &values)
{
    QHash<QString, qsizetype> lineOf;
    forEachSetting(doc, [&](qsizetype i, const QString &s, const QString &k, const QString &) {
        if (sameName(s, section) && !lineOf.contains(k.toLower()))
            lineOf.insert(k.toLower(), i);
    });
    bool changed = false;
    QStringList added;
    QHash<QString, qsizetype> addedAt;
    for (const auto &[key, value] : values) {
        const QString lower = key.trimmed().toLower();
        if (const auto it = lineOf.constFind(lower); it != lineOf.cend()) {
            QString oldKey, oldValue;
            keyValueOf(doc.lines[*it].text, oldKey, oldValue);
            const QString line = oldKey + QLatin1Char('=') + value;
            if (doc.lines[*it].text != line) {
                doc.lines[*it].text = line;
                changed = true;
            }
        } else if (const auto a = addedAt.constFind(lower); a != addedAt.cend()) {
            // A key given twice keeps its first spelling, as with two writes.
            const QString first = added[*a].left(added[*a].indexOf(QLatin1Char('=')));
            added[*a] = first + QLatin1Char('=') + value;
        } else {
            addedAt.insert(lower, added.size());
            added.append(key.trimmed() + QLatin1Char('=') + value);
        }
    }
    if (added.isEmpty())
        return changed;

    qsizetype insertAt = -1;
    bool inFirstBlock = false;
    QString k, v;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        if (auto name = sectionOf(doc.lines[i].text)) {
            if (insertAt >= 0 && inFirstBlock)
                break;
            inFirstBlock = sameName(*name, section);
            if (inFirstBlock)
                insertAt = i;
        } else if (inFirstBlock && settingOf(doc.lines[i], k, v)) {
            insertAt = i;
        }
    }
    QList<Line> newLines;
    for (const QString &line : std::as_const(added))
        newLines.append({line, {}});
    if (insertAt >= 0) {
        QList<Line> lines = doc.lines.mid(0, insertAt + 1);
        lines += newLines;
        lines += doc.lines.mid(insertAt + 1);
        doc.lines = std::move(lines);
    } else {
        if (!doc.lines.isEmpty() && !doc.lines.last().text.trimmed().isEmpty())
            doc.lines.append(Line());
        doc.lines.append({QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), {}});
        doc.lines += newLines;
    }
    return true;
}

} // namespace

bool ProfileFile::write(const QString &section, const QString &key, const QString &value,
                        QString *error)
{
    return writeMany(section, {{key, value}}, error);
}

bool ProfileFile::writeMany(const QString &section, const QList<std::pair<QString, QString>> &values,
                            QString *error)
{
    QList<std::pair<QString, QString>> lines;
    lines.reserve(values.size());
    for (const auto &[key, value] : values)
        lines.append({key, fileText(value)});
    return writeRawMany(section, lines, error);
}

bool ProfileFile::writeRaw(const QString &section, const QString &key, const QString &text, QString *error)
{
    return writeRawMany(section, {{key, text}}, error);
}

bool ProfileFile::writeRawMany(const QString &section, const QList<std::pair<QString, QString>> &values,
                               QString *error)
{
    for (const auto &[key, value] : values)
        if (refusedName(section, key, value))
            return fail(error, QStringLiteral("Nastavení [%1] %2 nelze uložit: nepřípustný znak v názvu nebo hodnotě.")
                                   .arg(section, key));
    return modify(m_path, [&](Document &doc) { return setKeys(doc, section, values); }, error);
}

namespace {

QString settingId(const QString &section, const QString &key)
{
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

// The first value of every setting and its line (from 1).
void collectSettings(const Document &doc, QHash<QString, QString> &values, QHash<QString, int> &lines)
{
    forEachSetting(doc, [&](qsizetype i, const QString &s, const QString &k, const QString &v) {
        const QString id = settingId(s, k);
        if (!values.contains(id)) {
            values.insert(id, unquoted(v));
            lines.insert(id, int(i) + 1);
        }
    });
}

// The number and text of the last line when it has no line end.
std::pair<int, QString> openLine(const Document &doc)
{
    if (!doc.endsOpen)
        return {0, QString()};
    return {int(doc.lines.size()), doc.lines.last().text};
}

} // namespace

ProfileSnapshot ProfileSnapshot::load(const QString &path)
{
    ProfileSnapshot snap;
    snap.m_exists = QFileInfo(path).isFile();
    const Document doc = tv::settings::load(path);
    snap.m_readable = doc.readable;
    snap.m_damage = doc.damage;
    snap.m_problem = doc.problem;
    snap.m_ansi = doc.ansi;
    snap.m_unreadable = doc.unreadable;
    std::tie(snap.m_openLine, snap.m_openText) = openLine(doc);
    collectSettings(doc, snap.m_values, snap.m_lines);
    return snap;
}

ProfileSnapshot ProfileSnapshot::parse(const QByteArray &bytes, bool importFile)
{
    ProfileSnapshot snap;
    snap.m_exists = true;
    const Document doc = parseDocument(bytes, importFile);
    snap.m_damage = doc.damage;
    snap.m_ansi = doc.ansi;
    snap.m_unreadable = doc.unreadable;
    std::tie(snap.m_openLine, snap.m_openText) = openLine(doc);
    collectSettings(doc, snap.m_values, snap.m_lines);
    return snap;
}

int ProfileSnapshot::line(const QString &section, const QString &key) const
{
    return m_lines.value(settingId(section, key), 0);
}

std::optional<QString> ProfileSnapshot::value(const QString &section, const QString &key) const
{
    const auto it = m_values.constFind(settingId(section, key));
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

QString ProfileSnapshot::read(const QString &section, const QString &key, const QString &def, int bufferSize) const
{
    return ProfileFile::cutToBuffer(value(section, key).value_or(def), bufferSize);
}

bool ProfileFile::removeKey(const QString &section, const QString &key, QString *error)
{
    return modify(m_path, [&](Document &doc) {
        QList<qsizetype> doomed;
        forEachSetting(doc, [&](qsizetype i, const QString &s, const QString &k, const QString &) {
            if (sameName(s, section) && sameName(k, key))
                doomed.append(i);
        });
        for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
            doc.lines.removeAt(*it);
        return !doomed.isEmpty();
    }, error);
}

bool ProfileFile::removeSection(const QString &section, QString *error)
{
    return modify(m_path, [&](Document &doc) {
        QList<Line> kept;
        bool inSection = false;
        for (const Line &line : std::as_const(doc.lines)) {
            if (auto name = sectionOf(line.text))
                inSection = sameName(*name, section);
            if (!inSection)
                kept.append(line);
        }
        if (kept.size() == doc.lines.size())
            return false;
        doc.lines = kept;
        return true;
    }, error);
}

QStringList ProfileFile::sections() const
{
    QStringList names;
    for (const Line &line : load(m_path).lines)
        if (auto name = sectionOf(line.text))
            if (!names.contains(*name, Qt::CaseInsensitive))
                names.append(*name);
    return names;
}

QStringList ProfileFile::keys(const QString &section) const
{
    QStringList names;
    forEachSetting(load(m_path), [&](qsizetype, const QString &s, const QString &k, const QString &) {
        if (sameName(s, section) && !names.contains(k, Qt::CaseInsensitive))
            names.append(k);
    });
    return names;
}

ProfileFile settingsFile()
{
    return ProfileFile(paths::windowsFolder() + QStringLiteral("/Tarvido MySQL.ini"));
}

ProfileFile userStore()
{
    return ProfileFile(paths::configFolder() + QStringLiteral("/Tarvido-user.ini"));
}

} // namespace tv::settings
