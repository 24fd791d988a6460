// The text of settings-format files (the settings file, the per-user store,
// form files): how their bytes are read, and how the program writes them so
// that they read back exactly.
#pragma once

#include <QByteArray>
#include <QString>

namespace tv::settings {

// The text of a file and what reading it showed.
//
// A file starting with a UTF-16 byte order mark is UTF-16. Otherwise each
// line is UTF-8 or windows-1250:
// - a UTF-8 byte order mark, or one line that only UTF-8 reads as sound text,
//   makes the file UTF-8: its lines that UTF-8 reads are read so, any other
//   line (one added in windows-1250, or cut inside a character) as
//   windows-1250;
// - without either, every line is windows-1250 (an old installation's
//   file).
// A line whose bytes above 127 are all Czech letters or signs in
// windows-1250 ("íšť", "ÍŽ", "č" + no-break blank + "–") may form valid
// UTF-8 too: it reads as UTF-8 only in a UTF-8 file without lines that UTF-8
// cannot read (beside such lines it was added in windows-1250 with them).
// A byte windows-1250 leaves undefined reads as the character of its code.
struct SettingsText
{
    QString text;
    bool bom = false; // a byte order mark was there (UTF-8 or UTF-16)

    // What a reader that takes no guesses refuses (lines from 1; 0: none).
    int utf8Line = 0;      // first line read as UTF-8 with a character above 127 (1 for a mark alone)
    int foreignLine = 0;   // first line of a UTF-8 file that UTF-8 cannot read
    int cutLine = 0;       // the last line, ending inside a UTF-8 character of Czech text
    int undefinedLine = 0; // first line read as windows-1250 with a byte it leaves undefined
    int utf16Line = 0;     // first line of a UTF-16 file with half a character

    // "" when the text is sound, else why (Czech, naming the lines).
    QString damage() const;
};

SettingsText decodeSettingsText(const QByteArray &bytes);

// The bytes the program writes for `text`: UTF-8, with a byte order mark
// when `bom` is asked for or when without one the file would read as other
// text (see SettingsText).
QByteArray encodeSettingsText(const QString &text, bool bom);

} // namespace tv::settings
