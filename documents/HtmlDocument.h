// An HTML document composed in memory and written at once: windows-1250
// bytes, every written piece followed by CR LF. A failed write leaves no
// half file and throws DocumentError with the Czech message.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace tv::documents {

// A document that could not be written or named. text() is the message for
// the user ("Dokument nelze zapsat: <path> (<reason>)").
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

class HtmlLines {
public:
    // One written piece; CR LF follows it.
    HtmlLines &operator<<(const QString &piece);
    // Stored HTML (an order's body or footer) without its refresh meta tags
    // (withoutRefreshMeta), its words as printed (StoredHtmlPrinter), then
    // `tail`, as one piece; CR LF follows it. The HTML is filtered only as
    // the document is written: a long body is never copied into the
    // document's text.
    HtmlLines &storedHtml(const QString &html, const QString &tail = {});
    // storedHtml in a span of class "stored": as printed, its text in the
    // default face takes a face whose lines hold their accents.
    HtmlLines &storedText(const QString &html, const QString &tail = {});
    // `piece` `count` times, each as its own line.
    void repeat(const QString &piece, int count);
    void append(const HtmlLines &other);

    QString text() const;
    QByteArray bytes() const;

    // Replaces the file (a save file renamed over it after a complete write),
    // never through a symbolic link at `path`: the link goes first. The text
    // is encoded piece by piece as it is written.
    void writeTo(const QString &path) const;
    // Adds the document to the end of the file (created when missing); a
    // symbolic link at `path` is refused.
    void appendTo(const QString &path) const;

private:
    // Hands the text to `take` piece by piece, the stored HTML filtered.
    void forEachPiece(const std::function<void(QStringView)> &take) const;
    // Hands the encoded text to `write` a chunk at a time; false when a
    // write failed.
    bool writeEncoded(const std::function<bool(QByteArrayView)> &write) const;

    struct StoredHtml {
        qsizetype at; // where in text_ it stands
        QString html;
    };
    QString text_;
    std::vector<StoredHtml> stored_;
};

// A plain-text value for HTML: "<", ">", "\"", "'" become entities, and "&"
// too unless it opens an entity ("&nbsp;", "&#160;", "&#xA0;").
QString htmlText(const QString &plain);

// The one head line of every generated page that sets its content policy: no
// script, connection, frame, object or form target; its own pictures (file:
// and data: images) and inline styles. A page may be opened in any browser,
// and its order bodies and footers come from other PCs.
QString pagePolicyMeta();

// The style line of every generated page that keeps its texts on the sheet
// as printed: a word wider than its line breaks, but no cell is narrower
// than its longest word, so ordinary values print whole; a picture is no
// wider than the page. Arial is the Arial-metric face the machine has
// (Liberation Sans, Nimbus Sans), so a page prints alike on every desktop.
QString pageFitStyle();

// The style line of the list reports whose tables have many columns (the
// store reports, the drawing report): printed, a table set wider than the
// sheet for the screen fits it at the type it asks for, so the browser does
// not shrink the whole page; the face "Arial CE" falls back to Arial or a
// sans-serif face.
QString listPrintStyle();

// The print style of the order forms (requisition, purchase request,
// letters): their fixed spaces (the stamp space of the footer) were measured
// for a taller sheet than A4 within the program's 10 mm margins as this
// engine sets them, and a form of a few items ran onto a second sheet for
// its last line; printed at nine tenths it fits one. Printed, a table of
// class "fills-sheet" is at least as high as the sheet and its row of no
// set height (the item area, a letter's body) takes the free height, in
// place of the lines of class "screen-lines" that give the area its height
// on the screen: a supplier box, footer or addressee that takes more lines
// takes them from the free ones, never a further sheet. Its rows of a set
// height (all but the free one) print whole: a form that runs on to a
// further sheet carries its price and date, its footer with the handling
// person, or a letter's date with the handling person's lines, over as one
// block, never a lone last line.
QString orderFormPrintStyle();

// Words of more characters than this, without a blank, break anywhere as
// printed.
inline constexpr qsizetype kLongWord = 40;
// The longest word with a dash inside that printedText keeps on one line: a
// catalogue number or a name ("HPLC-34850-25L", "Sigma-Aldrich"); a longer
// one ("2-amino-2-(hydroxymethyl)propan-1,3-diol") may break after a dash.
inline constexpr qsizetype kDashedWord = 20;

// A value for a printed page: htmlText(plain), with a figure of several
// groups joined by blanks ("1 030,00", "777 123 456", "140 00") and a word
// with a dash inside of up to kDashedWord ("A-1000-500G") kept on one line and a word longer than kLongWord marked to break
// anywhere, so that a long value without blanks stays on the sheet.
QString printedText(const QString &plain);
// The same over text already escaped for HTML (no tags).
QString printedHtml(const QString &escaped);

// A word of more than kLongWord shown characters as printedHtml writes it:
// where it holds no-break blanks (words joined by "&nbsp;", as an address
// line or a footer from a word processor) the line may break after each of
// them ("<wbr>"), and a piece between them (or the word without them) of
// more than kLongWord characters breaks anywhere. A shorter word without
// them stays as it is.
QString printedLongWord(QStringView word);

// The characters `html` (text without tags) shows: an entity counts as one.
qsizetype shownCharacters(QStringView html);

// The part of a path after its last "\" or "/" (the whole text without one).
QString titleOfPath(const QString &path);

// The leading number of a text as the documents count with it: blanks
// around are skipped, an optional sign, then digits; 0 when none.
int leadingNumber(const QString &text);

// A number value of a text: "," read as ".", blanks anywhere ignored, the
// leading decimal number (sign, digits, one point); 0 when none. With
// decimalComma false a "," ends the number.
double numberValue(const QString &text, bool decimalComma = true);

} // namespace tv::documents
