// Lines and fields of an accounting export, decided once for the whole file
// from all its bytes, never from what a line holds:
//
// Line ends: a line ends at CR LF or at a CR alone; a LF alone is text (a
// blank). A file whose first line ends in a LF alone is a LF file: there LF
// ends lines, a CR before it belongs to the line end and a CR alone is text.
//
// Quotes: when every field that holds a double quote is a well-formed quoted
// field (it begins and ends with a quote, its inner quotes doubled, the
// closing quote followed by a tab, the line end or the end of the file), the
// file follows the spreadsheet convention: such a field is one field whose
// tabs and line breaks are text (a blank each; CR LF one blank) and "" in it
// is one quote. A quoted field that holds both a tab and a line end of the
// file (a CR; in a LF file a LF) is not well-formed: that is a quote left
// open over whole rows (a text that begins with a quote and a later one that
// ends in an inch sign), never a cell. Otherwise every quote is text and is
// dropped, and no field spans a line end.
#pragma once

#include <QByteArrayView>

#include <optional>

namespace tv::core {

inline constexpr qsizetype kMaxImportLineBytes = 64 * 1024;

enum class ImportLineEnd {
    CrLf, // CR LF or a CR alone
    Lf,   // LF (a CR before it belongs to it)
};

// Reads all the bytes of a file (after its BOM), in blocks of any size, and
// decides its line end and whether it follows the quote convention.
class ImportFieldRules {
public:
    void feed(QByteArrayView block);
    void finish();

    ImportLineEnd lineEnd() const;
    bool quoted() const;

private:
    void plain(char c);
    void convention(char c);
    void fail() { fits_ = false; }
    void lineBreak(ImportLineEnd kind);
    void closeField();

    // Quotes as text: the first line break decides.
    std::optional<ImportLineEnd> plainEnd_;
    // Quotes by the convention.
    enum class Quote { Out, In, Seen, Closed };
    std::optional<ImportLineEnd> quotedEnd_;
    Quote quote_ = Quote::Out;
    bool fits_ = true;
    bool sawQuote_ = false;
    struct {
        bool cr = false, lf = false, tab = false;
    } inField_;                 // what the open quoted field holds
    bool tabAcrossLf_ = false;  // a quoted field held a tab and a LF
    bool fieldStart_ = true;
    bool cr_ = false;        // a CR outside quotes, the byte after it not yet seen
    bool crAfterClose_ = false; // that CR followed a closing quote
    qsizetype quotedBytes_ = 0;
};

} // namespace tv::core
