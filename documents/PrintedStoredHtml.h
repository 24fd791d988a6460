// Stored HTML (an order's body, a footer) made ready for a printed page: its
// words handled as printedHtml handles a value, so that ordinary words print
// whole and a long word keeps to the sheet.
#pragma once

#include "documents/PrintFaceLists.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace tv::documents {

// Reads stored HTML handed in pieces (cut anywhere) and hands on the same
// HTML with the text between its tags as printedHtml writes a value: a
// figure of groups and a short word with a dash kept on one line, a word of
// more than kLongWord shown characters marked to break (printedLongWord). A
// word goes on across the inline tags inside it ("<b>", "<span>", "<font>",
// "<o:p>", a comment), so a word cut into short pieces by such tags is long
// by its whole length: it may then break where a tag cuts it ("<wbr>"), and
// a piece of it as printedLongWord writes one; any other tag ends a word.
// Tags, comments and the text of "<style>", "<title>", "<textarea>" and the
// like are passed on unchanged; the HTML gains only the spans and "<wbr>",
// and the print faces before a generic family in the font lists of its
// tags' style and a font tag's face (withPrintFacesInTag).
// One pass: it holds back the text since the last tag and at most kLongWord
// characters of a word with the tags inside it.
class StoredHtmlPrinter {
public:
    explicit StoredHtmlPrinter(std::function<void(QStringView)> out);
    StoredHtmlPrinter(const StoredHtmlPrinter &) = delete;
    StoredHtmlPrinter &operator=(const StoredHtmlPrinter &) = delete;

    void put(QStringView html);
    // Hands on what is still held; put no more afterwards.
    void finish();

private:
    enum class State {
        Text, Open, EndOpen, Bang, BangDash, Comment, Bogus,
        TagName, BeforeName, Name, AfterName, BeforeValue, Double, Single, Bare,
        Raw, RawLt,
    };
    enum class Token { Glue, Break };

    void step(QChar c);
    void tagDone();
    void token(Token kind, const QString &text);
    void textRun(bool nextGlues);
    void freshRun(QStringView run, bool nextGlues);
    void closeWord();
    void passHeldAsLong();
    void pass(QStringView html);

    struct Held {
        bool text;
        QString html;
        qsizetype wordFrom; // in a text: where the word begins
    };

    std::function<void(QStringView)> out_;
    State state_ = State::Text;
    QString run_;    // text since the last tag
    QString tag_;    // the tag, comment or raw end tag being read
    QString name_;   // its name, in small letters (only the first letters)
    // Its attributes with a value, as read; the one being read.
    std::vector<TagAttribute> attributes_;
    TagAttribute attribute_{};
    bool endTag_ = false;
    int dashes_ = 0; // "-" in a row at the end of a comment
    QString rawEnd_; // the element whose raw text is being passed on; "" none
    bool rawForever_ = false;
    // The word open at the end of the last text, with the inline tags after
    // it, held until it ends.
    std::vector<Held> held_;
    qsizetype heldShown_ = 0;
    // The word at the end of the last text is long, its start passed on.
    bool longOpen_ = false;
};

// `html` (stored HTML, whole) through a StoredHtmlPrinter.
QString printedStoredHtml(QStringView html);

} // namespace tv::documents
