// Settings files ("Tarvido MySQL.ini", the per-user store, form files): the
// input is the file. The parsed snapshot and the file reader agree on every
// setting; a write of one value keeps every other setting as it was and
// reads back exactly as written, whatever characters it holds; the text of
// the file, written as the program writes it, reads back as the same text;
// a file whose text is refused is never written over; a file with a UTF-8
// mark is never refused, and only one the one decision refuses has lines
// read as windows-1250, or lines no encoding reads plainly, after its mark;
// a write keeps the latter as they are.
#include "fuzz/FuzzInput.h"
#include "platform/ProfileFile.h"
#include "platform/TextFileEncoding.h"

#include <QFile>

using namespace tv;
using settings::ProfileFile;
using settings::ProfileSnapshot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const text::TextFile decoded = text::decodeTextFile(bytes);
    if (decoded.problem.isEmpty()) {
        const text::TextFile back = text::decodeTextFile(text::encodeTextFile(decoded.text));
        fuzz::require(back.problem.isEmpty() && back.text == decoded.text,
                      "the text of a file written as the program writes it reads otherwise", decoded.text);
    }
    const ProfileSnapshot snap = ProfileSnapshot::parse(bytes);
    const QString path = fuzz::scratchFile(QStringLiteral("profile.ini"), bytes);
    QFile::remove(path + QStringLiteral(".lock"));
    ProfileFile file(path);

    struct Setting {
        QString section, key;
        std::optional<QString> value;
    };
    QList<Setting> before;
    for (const QString &section : file.sections()) {
        for (const QString &key : file.keys(section)) {
            const auto v = file.value(section, key);
            const auto where = [&] { return section + u'/' + key; };
            fuzz::require(v.has_value(), "a listed key has no value", where);
            fuzz::require(snap.value(section, key) == v, "snapshot and file differ", where);
            fuzz::require(snap.line(section, key) > 0, "a setting without a line", where);
            snap.read(section, key, QString(), 10);
            before.append({section, key, v});
        }
    }

    // A value of the file's last line written under a fixed key.
    const QString value = QString::fromUtf8(bytes.mid(bytes.lastIndexOf('\n') + 1)).remove(u'\r');
    const QString section = QStringLiteral("NASTAVENI"), key = QStringLiteral("Last Dir");
    QString error;
    // Refused is what the settings reader refuses (a file marked as UTF-8
    // with windows-1250 lines reads them as windows-1250, the rest as UTF-8).
    const QString &refused = snap.textDamage();
    fuzz::require(refused.isEmpty() || !decoded.problem.isEmpty(), "the settings reader refuses a sound file",
                  refused);
    const bool marked = text::startsWithUtf8Bom(bytes) && text::wideEncoding(bytes) == text::WideEncoding::None;
    fuzz::require(refused.isEmpty() || !marked, "a file marked as UTF-8 is refused", refused);
    fuzz::require(snap.ansiLines().count() == 0 || (!decoded.problem.isEmpty() && marked),
                  "a file read by the one decision was read as windows-1250 after its mark");
    fuzz::require(snap.unreadableLines().count() == 0 || (!decoded.problem.isEmpty() && marked),
                  "a file read by the one decision has lines no encoding reads");
    if (!file.write(section, key, value, &error)) {
        if (!refused.isEmpty()) {
            QFile f(path);
            fuzz::require(f.open(QIODevice::ReadOnly) && f.readAll() == bytes, "a refused file was written over");
        }
        return 0;
    }
    fuzz::require(refused.isEmpty(), "a refused file was written", refused);
    fuzz::require(file.value(section, key) == value, "a written value reads otherwise", value);
    fuzz::require(ProfileSnapshot::load(path).unreadableLines().count() == snap.unreadableLines().count(),
                  "a write changed the lines no encoding reads");
    for (const Setting &s : before)
        if (s.section.compare(section, Qt::CaseInsensitive) != 0 || s.key.compare(key, Qt::CaseInsensitive) != 0)
            fuzz::require(file.value(s.section, s.key) == s.value, "a write changed another setting",
                          [&] { return s.section + u'/' + s.key; });
    return 0;
}
