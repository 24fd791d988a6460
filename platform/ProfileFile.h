// Sectioned "key=value" settings files read and written with Windows profile
// semantics: the settings file "Tarvido MySQL.ini", the per-user settings
// store and the form files all go through this class.
#pragma once

#include <QString>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace tv::settings {

// Line numbers (from 1) of a file for a message: all of them counted, the
// first kShown kept.
class LineNumbers
{
public:
    static constexpr int kShown = 10;
    void add(int line);
    qsizetype count() const { return m_count; }
    const QList<int> &shown() const { return m_shown; }
    // "3", "3 a 7", "3, 5 a 7"; beyond kShown the first kShown and "a 2
    // další" or "a 5 dalších".
    QString text() const;

private:
    QList<int> m_shown;
    qsizetype m_count = 0;
};

// A handle on one settings file. Holds only the path: every call reads the
// file afresh (another window or program may have changed it), and every
// write saves the whole file atomically.
//
// Format rules:
// - "[name]" starts a section; "key=value" is a setting; a line starting with
//   ";" is a comment. Section and key names match without regard to case;
//   the first matching key wins (also across repeated sections).
// - Names and values are trimmed of blanks; a value enclosed in a matching
//   pair of double or single quotes loses them (so a hand-made file reads as
//   the Windows profile functions read it). write() puts a value in double
//   quotes exactly when reading would otherwise lose something, so value()
//   gives back what write() was given, whatever characters it holds.
// - A line ends at CR LF, at CR alone or at LF alone; the end of the file
//   ends the last line.
// - The bytes are read by the one decision for text files
//   (text::decodeTextFile: UTF-8 or an old installation's windows-1250 for
//   the whole file). A file with a UTF-8 byte order mark that UTF-8 cannot
//   read whole (lines edited in windows-1250 for the old installation) is
//   read line by line after the mark: a line that is valid UTF-8 as UTF-8,
//   any other as windows-1250 (ProfileSnapshot::ansiLines names them),
//   except one with UTF-8 letters beside such bytes, which reads garbled
//   either way (ProfileSnapshot::unreadableLines): it gives no setting, and
//   a write keeps its bytes as they are. A
//   file whose text cannot be read (UTF-16, UTF-32) reads as missing and is
//   never written over. The file is written as UTF-8 with a byte order mark
//   (text::encodeTextFile), keeping its first line end (LF for a new file).
class ProfileFile
{
public:
    explicit ProfileFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    // GetPrivateProfileString: the value of the key, or `def` when the file,
    // the section or the key is missing; a key present with an empty value
    // gives "". Either text is cut to bufferSize - 1 characters ("" for a
    // buffer size below 2).
    QString read(const QString &section, const QString &key, const QString &def,
                 int bufferSize) const;

    // The value as write() was given it (for a hand-made line: trimmed, one
    // enclosing pair of quotes removed), or nothing when missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // The text exactly as it stands after "=" (only trimmed), or nothing.
    std::optional<QString> rawValue(const QString &section, const QString &key) const;

    // WritePrivateProfileString: sets the key, keeping every other line of
    // the file (comments, order, other sections); creates the file, its
    // folder and the section when missing. An existing key keeps its
    // spelling; a new key goes after the section's last setting. value()
    // reads the value back unchanged.
    // Refused (false, nothing written): a name or value with a line break,
    // an empty key, a key with "=", a key beginning with "[" or ";", a key
    // or section name with blanks at its ends, a section name with "]"; a
    // file whose text cannot be read (see above); a folder that
    // cannot be made or written (at once); a name that is no regular file, a
    // file larger than 16 MB or one that cannot be read; a file another
    // writer keeps locked (after about three seconds of waiting). `error`
    // receives a Czech message saying which.
    bool write(const QString &section, const QString &key, const QString &value,
               QString *error = nullptr);

    // Sets several keys of one section in one atomic write, with the rules of
    // write() (existing keys replaced in place, new ones appended in order
    // after the section's last setting). Nothing is written when one name or
    // value is refused.
    bool writeMany(const QString &section, const QList<std::pair<QString, QString>> &values,
                   QString *error = nullptr);

    // As write() and writeMany(), but `text` goes after "=" as it is, for a
    // caller with a value format of its own (read back with rawValue()).
    bool writeRaw(const QString &section, const QString &key, const QString &text, QString *error = nullptr);
    bool writeRawMany(const QString &section, const QList<std::pair<QString, QString>> &values,
                      QString *error = nullptr);

    // Removes every line of the key in every block of the section. True when
    // the key is gone afterwards (also when it never existed).
    bool removeKey(const QString &section, const QString &key, QString *error = nullptr);

    // Removes every block of the section with its settings.
    bool removeSection(const QString &section, QString *error = nullptr);

    // Section names in file order, each once (first spelling).
    QStringList sections() const;

    // Key names of the section in file order, each once (first spelling).
    QStringList keys(const QString &section) const;

    // The line write() makes of a key and a value ("key=value", the value in
    // quotes where it needs them).
    static QString settingLine(const QString &key, const QString &value);

    // A text cut as a profile read cuts it into a buffer of bufferSize
    // characters (at most bufferSize - 1 kept, never half a surrogate pair).
    static QString cutToBuffer(const QString &text, int bufferSize);

private:
    QString m_path;
};

// A settings file read and parsed once, for many reads (form files): the
// same decoding and lookup rules as ProfileFile (names without regard to
// case, first key wins, value() as ProfileFile::value()), without reading
// the file again per key.
class ProfileSnapshot
{
public:
    // The file as it is now. A missing file gives an empty snapshot; a file
    // that exists but cannot be read gives readable() false.
    static ProfileSnapshot load(const QString &path);
    // The settings of a file's bytes (decoded as load() decodes a file;
    // importFile: refused as a file whose text goes into the database, see
    // text::decodeTextFile).
    static ProfileSnapshot parse(const QByteArray &bytes, bool importFile = false);

    bool exists() const { return m_exists; }
    bool readable() const { return m_readable; }
    // Why the file of load() cannot be read (Czech, naming the file), "" when it can.
    const QString &problem() const { return m_problem; }
    // text::TextFile::problem of the file: "" when its text is sound.
    const QString &textDamage() const { return m_damage; }
    // The lines of a file marked as UTF-8 that were read as windows-1250
    // (none when the file was read by the one decision).
    const LineNumbers &ansiLines() const { return m_ansi; }
    // The lines of such a file that read garbled in either encoding (UTF-8
    // letters beside bytes UTF-8 cannot read: a line cut inside a character,
    // or one mixed of both encodings): no setting is read from them, and a
    // write keeps their bytes.
    const LineNumbers &unreadableLines() const { return m_unreadable; }

    // The file's last line when the file ends without a line end (as a copy
    // broken off does; the program and the profile functions end every
    // line): its number (from 1) and text. 0 and "" when the file ends with
    // a line end or holds no line.
    int openLastLine() const { return m_openLine; }
    const QString &openLastText() const { return m_openText; }

    std::optional<QString> value(const QString &section, const QString &key) const;
    // As ProfileFile::read.
    QString read(const QString &section, const QString &key, const QString &def, int bufferSize) const;
    // The line (from 1) of the setting that value() reads; 0 when missing.
    int line(const QString &section, const QString &key) const;

private:
    bool m_exists = false;
    bool m_readable = true;
    QString m_damage;
    QString m_problem;
    LineNumbers m_ansi;
    LineNumbers m_unreadable;
    int m_openLine = 0;
    QString m_openText;
    QHash<QString, QString> m_values; // "section\nkey" in lower case -> value
    QHash<QString, int> m_lines;      // the same keys -> line number
};

// The settings file "Tarvido MySQL.ini" in the Windows folder.
ProfileFile settingsFile();

// The per-user settings store of the application "Tarvido" (the registry's
// replacement): "Tarvido-user.ini" in the user's config folder, one section
// per store section. A missing key reads as "" (use value()/read() with an
// empty default); value() gives a stored value back unchanged.
ProfileFile userStore();

} // namespace tv::settings
