#include "core/commands/ImportFields.h"

namespace tv::core {

void ImportFieldRules::feed(QByteArrayView block)
{
    for (const char c : block) {
        if (!plainEnd_)
            plain(c);
        else if (!fits_)
            return;
        // Ordinary bytes inside or outside a quoted field, inline.
        if (!cr_ && quote_ == Quote::Out && c != '"' && c != '\t' && c != '\r' && c != '\n') {
            fieldStart_ = false;
            continue;
        }
        if (!cr_ && quote_ == Quote::In && c != '"' && c != '\r' && c != '\n' && c != '\t'
            && ++quotedBytes_ <= kMaxImportLineBytes)
            continue;
        convention(c);
    }
}

void ImportFieldRules::plain(char c)
{
    if (c == '\r')
        plainEnd_ = ImportLineEnd::CrLf;
    else if (c == '\n')
        plainEnd_ = ImportLineEnd::Lf;
}

void ImportFieldRules::lineBreak(ImportLineEnd kind)
{
    if (!quotedEnd_)
        quotedEnd_ = kind;
    fieldStart_ = true;
    quote_ = Quote::Out;
}

void ImportFieldRules::convention(char c)
{
    if (!fits_)
        return;
    if (cr_) {
        cr_ = false;
        const bool afterClose = crAfterClose_;
        crAfterClose_ = false;
        if (c == '\n') {
            lineBreak(quotedEnd_.value_or(ImportLineEnd::CrLf));
            return;
        }
        if (quotedEnd_ == ImportLineEnd::Lf) {
            // A CR alone is text in a LF file: none may follow a closing quote.
            if (afterClose)
                return fail();
            fieldStart_ = false;
        } else {
            lineBreak(ImportLineEnd::CrLf);
        }
    }
    switch (quote_) {
    case Quote::In:
        if (c == '"')
            quote_ = Quote::Seen;
        else if (c == '\r')
            inField_.cr = true;
        else if (c == '\n')
            inField_.lf = true;
        else if (c == '\t')
            inField_.tab = true;
        if (++quotedBytes_ > kMaxImportLineBytes)
            fail();
        return;
    case Quote::Seen:
        if (c == '"') {
            quote_ = Quote::In;
            return;
        }
        quote_ = Quote::Closed;
        closeField();
        if (!fits_)
            return;
        [[fallthrough]];
    case Quote::Closed:
        quote_ = Quote::Out;
        if (c == '\t') {
            fieldStart_ = true;
        } else if (c == '\r') {
            cr_ = true;
            crAfterClose_ = true;
        } else if (c == '\n' && quotedEnd_ != ImportLineEnd::CrLf) {
            lineBreak(ImportLineEnd::Lf);
        } else {
            fail();
        }
        return;
    case Quote::Out:
        break;
    }
    switch (c) {
    case '"':
        if (!fieldStart_)
            return fail();
        sawQuote_ = true;
        quote_ = Quote::In;
        quotedBytes_ = 0;
        inField_ = {};
        fieldStart_ = false;
        return;
    case '\t':
        fieldStart_ = true;
        return;
    case '\r':
        cr_ = true;
        return;
    case '\n':
        if (quotedEnd_ == ImportLineEnd::CrLf)
            fieldStart_ = false; // text
        else
            lineBreak(ImportLineEnd::Lf);
        return;
    default:
        fieldStart_ = false;
    }
}

void ImportFieldRules::finish()
{
    if (cr_) {
        cr_ = false;
        if (!quotedEnd_)
            quotedEnd_ = ImportLineEnd::CrLf;
    }
    if (quote_ == Quote::In)
        fail(); // never closed
    if (quote_ == Quote::Seen)
        closeField();
    if (tabAcrossLf_ && quotedEnd_ == ImportLineEnd::Lf)
        fail();
}

void ImportFieldRules::closeField()
{
    // A cell holds a tab or a line break; a quote left open across rows
    // holds both, the rows' tabs and their line ends.
    if (inField_.tab && inField_.cr)
        fail();
    else if (inField_.tab && inField_.lf)
        tabAcrossLf_ = true; // a line end only in a LF file
}

bool ImportFieldRules::quoted() const
{
    return fits_ && sawQuote_;
}

ImportLineEnd ImportFieldRules::lineEnd() const
{
    return (quoted() ? quotedEnd_ : plainEnd_).value_or(ImportLineEnd::CrLf);
}

} // namespace tv::core
