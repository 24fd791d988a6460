/*
 * Rewrites stored HTML for print as it streams through, so that a long word can break even where
 * inline tags cut it up. put takes the HTML in pieces cut anywhere; step reads tags one character
 * at a time, with its state in members. Text gathers in run_ until a tag is complete; token then
 * settles that text before it deals with the tag. A last word that may go on behind an inline tag
 * waits in held_ until it ends or proves too long. finish must follow the last put, or what is
 * still held is lost.
 */
#include "documents/PrintedStoredHtml.h"

#include "documents/HtmlDocument.h"
#include "documents/PrintFaceLists.h"

#include <string_view>
#include <utility>

namespace tv::documents {
namespace {

// The blanks printedHtml parts words at.
bool blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool htmlBlank(QChar c) { return blank(c) || c == u'\f'; }
// Bit 0x20 folds capitals onto small letters: "A" (0x41) becomes "a" (0x61), while "@" gives 0x60
// and "[" gives 0x7B, both outside the range.
bool asciiLetter(QChar c) { return (c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z'; }

// Elements that end a word: a cell, a paragraph, a line break, a picture.
// A word goes on across any other tag: the inline elements of text ("b",
// "span", "font") and unknown ones ("o:p"), inline as a browser shows them.
constexpr std::string_view kBreaking[] = {
    "address", "applet",  "area",     "article", "aside",    "audio",    "base",    "basefont", "blockquote",
    "body",    "br",      "button",   "canvas",  "caption",  "center",   "col",     "colgroup", "dd",
    "details", "dialog",  "dir",      "div",     "dl",       "dt",       "embed",   "fieldset", "figcaption",
    "figure",  "footer",  "form",     "frame",   "frameset", "h1",       "h2",      "h3",       "h4",
    "h5",      "h6",      "head",     "header",  "hgroup",   "hr",       "html",    "iframe",   "image",
    "img",     "input",   "isindex",  "keygen",  "legend",   "li",       "link",    "listing",  "main",
    "marquee", "math",    "menu",     "meta",    "meter",    "nav",      "noembed", "noframes", "object",
    "ol",      "optgroup", "option",  "p",       "plaintext", "pre",     "script",  "section",  "select",
    "style",   "svg",     "table",    "tbody",   "td",       "textarea", "tfoot",   "th",       "thead",
    "title",   "tr",      "ul",       "wbr"};

// Elements whose content is text a browser does not read as tags.
constexpr std::string_view kRawText[] = {"iframe", "noembed",  "noframes", "plaintext",
                                                      "script", "style",    "textarea", "title"};

// The longest name of these lists, plus one: a longer name is none of them.
constexpr qsizetype kNameKept = 11;

template <size_t N> bool among(const std::string_view (&names)[N], const QString &name)
{
    for (std::string_view n : names)
        if (name.size() == qsizetype(n.size()) && name == QLatin1String(n.data(), qsizetype(n.size())))
            return true;
    return false;
}

qsizetype firstBlank(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (blank(text[i]))
            return i;
    return -1;
}

qsizetype lastBlank(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (blank(text[i]))
            return i;
    return -1;
}

} // namespace

// The views given to out point into members and temporaries, so out must copy what it wants to
// keep.
StoredHtmlPrinter::StoredHtmlPrinter(std::function<void(QStringView)> out) : out_(std::move(out)) {}

void StoredHtmlPrinter::put(QStringView html)
{
    qsizetype i = 0;
    while (i < html.size()) {
        // Plain text and raw text run to the next "<".
        if (state_ == State::Text || state_ == State::Raw) {
            // Stretches without "<" are taken in one go, so in these two states step sees nothing
            // but "<". Text at the end of a piece stays in run_, as its last word may go on in the
            // next put.
            qsizetype lt = html.indexOf(u'<', i);
            const qsizetype end = lt < 0 ? html.size() : lt;
            if (state_ == State::Text)
                run_ += html.mid(i, end - i);
            else
                pass(html.mid(i, end - i));
            i = end;
            if (lt < 0)
                break;
        }
        step(html[i++]);
    }
}

void StoredHtmlPrinter::step(QChar c)
{
    switch (state_) {
    case State::Text:
        // Only "<" comes here.
        tag_ = QStringLiteral("<");
        state_ = State::Open;
        break;
    case State::Open:
        if (asciiLetter(c)) {
            tag_ += c;
            name_ = c.toLower();
            endTag_ = false;
            state_ = State::TagName;
        } else if (c == u'/') {
            tag_ += c;
            state_ = State::EndOpen;
        } else if (c == u'!') {
            tag_ += c;
            state_ = State::Bang;
        } else if (c == u'?') {
            tag_ += c;
            state_ = State::Bogus;
        } else {
            // "<" as text.
            run_ += tag_;
            tag_.clear();
            state_ = State::Text;
            // In "<<b>" the first sign is text and the second opens a tag. The state is already
            // Text, so the call goes just one level deep.
            if (c == u'<')
                step(c);
            else
                run_ += c;
        }
        break;
    case State::EndOpen:
        tag_ += c;
        if (asciiLetter(c)) {
            name_ = c.toLower();
            endTag_ = true;
            state_ = State::TagName;
        } else if (c == u'>') {
            // "</>" shows nothing.
            state_ = State::Text;
            // tag_ keeps its old text after this; the next "<" overwrites it, and finish passes it
            // on only when the state is neither Text nor Raw.
            token(Token::Glue, tag_);
        } else {
            state_ = State::Bogus;
        }
        break;
    case State::Bang:
        tag_ += c;
        if (c == u'-')
            state_ = State::BangDash;
        else if (c == u'>') {
            state_ = State::Text;
            token(Token::Glue, tag_);
        } else
            state_ = State::Bogus;
        break;
    case State::BangDash:
        tag_ += c;
        if (c == u'-') {
            // "<!--": the two dashes may already close it ("<!-->").
            dashes_ = 2;
            state_ = State::Comment;
        } else if (c == u'>') {
            state_ = State::Text;
            token(Token::Glue, tag_);
        } else
            state_ = State::Bogus;
        break;
    case State::Comment:
        tag_ += c;
        // dashes_ counts the dashes right before this character, so "--->" closes the comment and
        // "-- >" does not.
        if (c == u'>' && dashes_ >= 2) {
            state_ = State::Text;
            token(Token::Glue, tag_);
        } else
            dashes_ = c == u'-' ? dashes_ + 1 : 0;
        break;
    case State::Bogus:
        tag_ += c;
        if (c == u'>') {
            state_ = State::Text;
            token(Token::Glue, tag_);
        }
        break;
    case State::TagName:
        tag_ += c;
        if (c == u'>')
            tagDone();
        else if (htmlBlank(c) || c == u'/')
            state_ = State::BeforeName;
        else if (name_.size() < kNameKept)
            name_ += c.toLower();
        break;
    // The attributes, read as a browser reads them: a ">" inside a quoted
    // value does not end the tag.
    case State::BeforeName:
        tag_ += c;
        if (c == u'>')
            tagDone();
        else if (!htmlBlank(c) && c != u'/') {
            // Attribute places count from the start of tag_, and c has just been appended, so its
            // own place is size() - 1.
            attribute_.nameFrom = tag_.size() - 1;
            state_ = State::Name;
        }
        break;
    case State::Name:
    case State::AfterName: {
        tag_ += c;
        const qsizetype at = tag_.size() - 1;
        // In "style = x" the name ends at the blank, and the "=" met in AfterName leaves nameTo
        // alone. An attribute without a value is not put on the list.
        const bool inName = state_ == State::Name;
        if (c == u'>' || c == u'=' || c == u'/' || htmlBlank(c)) {
            if (inName)
                attribute_.nameTo = at;
        } else if (!inName) {
            attribute_.nameFrom = at; // a name after one without a value
        }
        if (c == u'>')
            tagDone();
        else if (c == u'=')
            state_ = State::BeforeValue;
        else if (c == u'/')
            state_ = State::BeforeName;
        else if (htmlBlank(c))
            state_ = State::AfterName;
        else
            state_ = State::Name;
        break;
    }
    case State::BeforeValue:
        tag_ += c;
        if (c == u'>')
            tagDone();
        else if (c == u'"' || c == u'\'') {
            attribute_.valueFrom = tag_.size();
            state_ = c == u'"' ? State::Double : State::Single;
        } else if (!htmlBlank(c)) {
            attribute_.valueFrom = tag_.size() - 1;
            state_ = State::Bare;
        }
        break;
    case State::Double:
    case State::Single:
        tag_ += c;
        if (c == (state_ == State::Double ? u'"' : u'\'')) {
            // valueTo stops before the closing quote and end lies after it, so a rewrite up to end
            // replaces the quotes too.
            attribute_.valueTo = tag_.size() - 1;
            attribute_.end = tag_.size();
            attributes_.push_back(attribute_);
            state_ = State::BeforeName;
        }
        break;
    case State::Bare:
        tag_ += c;
        if (c == u'>' || htmlBlank(c)) {
            // A bare value has no quote to take in: the blank or ">" that ends it stays outside. A
            // "/" belongs to the value, as in "href=a/b".
            attribute_.valueTo = attribute_.end = tag_.size() - 1;
            attributes_.push_back(attribute_);
        }
        if (c == u'>')
            tagDone();
        else if (htmlBlank(c))
            state_ = State::BeforeName;
        break;
    case State::Raw:
        // Only "<" comes here: perhaps the end tag of the raw text.
        tag_ = QStringLiteral("<");
        state_ = State::RawLt;
        break;
    case State::RawLt: {
        // "</" and the element's name, then a blank, "/" or ">".
        const qsizetype read = tag_.size(); // "<", "</", "</s", ...
        // With rawEnd_ "style", read 1 wants "/", reads 2 to 6 want the letters at index 0 to 4,
        // and read 7 wants the sign that ends the name, so "</styles>" does not match.
        const bool matches = read == 1 ? c == u'/'
                             : read - 2 < rawEnd_.size() ? c.toLower() == rawEnd_[read - 2]
                                                         : htmlBlank(c) || c == u'/' || c == u'>';
        // What looked like an end tag was content and goes out unchanged; c may itself be the "<"
        // of the real one. plaintext has no end tag, so rawForever_ refuses every try.
        if (!matches || rawForever_) {
            pass(tag_);
            tag_.clear();
            state_ = State::Raw;
            if (c == u'<')
                step(c);
            else
                pass(QStringView(&c, 1));
            break;
        }
        tag_ += c;
        if (read - 2 == rawEnd_.size()) {
            name_ = rawEnd_;
            endTag_ = true;
            rawEnd_.clear();
            if (c == u'>')
                tagDone();
            else
                state_ = State::BeforeName;
        }
        break;
    }
    }
}

void StoredHtmlPrinter::tagDone()
{
    state_ = State::Text;
    QString tag = std::exchange(tag_, QString());
    const std::vector<TagAttribute> attributes = std::exchange(attributes_, {});
    if (!endTag_)
        tag = withPrintFacesInTag(tag, name_ == u"font", attributes);
    // Raw text bypasses run_, so its words are neither measured nor broken. The start tag goes
    // through token first, to bring out the text before it.
    if (!endTag_ && among(kRawText, name_)) {
        token(Token::Break, tag);
        state_ = State::Raw;
        rawEnd_ = name_;
        rawForever_ = name_ == u"plaintext";
        return;
    }
    token(among(kBreaking, name_) ? Token::Break : Token::Glue, tag);
}

void StoredHtmlPrinter::token(Token kind, const QString &text)
{
    textRun(kind == Token::Glue);
    // The tag sits inside a word whose length is not known yet, so it waits behind the text. Tags
    // in a row share one entry.
    if (kind == Token::Glue && !longOpen_ && !held_.empty()) {
        if (held_.back().text)
            held_.push_back({false, text, 0});
        else
            held_.back().html += text;
        return;
    }
    if (kind == Token::Break) {
        // textRun returns at once when no text stands between two tags, so a word held from before
        // is closed here.
        longOpen_ = false;
        closeWord();
    }
    pass(text);
}

void StoredHtmlPrinter::textRun(bool nextGlues)
{
    if (run_.isEmpty())
        return;
    const QString run = std::exchange(run_, QString());
    const qsizetype blankAt = firstBlank(run);
    const QStringView lead = QStringView(run).left(blankAt < 0 ? run.size() : blankAt);
    if (!longOpen_ && !held_.empty()) {
        heldShown_ += shownCharacters(lead);
        // An empty lead means that the word ended with its earlier text, so it is closed as usual.
        // Otherwise this piece takes the word over the limit: what was held goes out as long, and
        // the same run goes on into the longOpen_ branch below.
        if (heldShown_ > kLongWord && !lead.isEmpty()) {
            passHeldAsLong();
            longOpen_ = true;
        } else if (blankAt < 0) {
            // The word goes on through the whole text.
            held_.push_back({true, run, 0});
            if (!nextGlues)
                closeWord();
            return;
        } else {
            // The word ends in this run within the limit; freshRun then writes the run whole, lead
            // included.
            closeWord();
        }
    }
    if (longOpen_) {
        // A further piece of a long word: the line may break before it.
        if (!lead.isEmpty()) {
            pass(QStringLiteral("<wbr>"));
            pass(printedLongWord(lead));
        }
        if (blankAt < 0) {
            longOpen_ = nextGlues;
            return;
        }
        longOpen_ = false;
        freshRun(QStringView(run).mid(blankAt), nextGlues);
        return;
    }
    freshRun(run, nextGlues);
}

void StoredHtmlPrinter::freshRun(QStringView run, bool nextGlues)
{
    // textRun does not call this with an empty run, so back() is valid.
    if (nextGlues && !blank(run.back())) {
        // Its last word may go on after the inline tag: held until it ends.
        const qsizetype from = lastBlank(run) + 1;
        // "see the" gives from 4: the whole run is kept, but only "the" counts towards the limit.
        // Without a blank, lastBlank gives -1 and from is 0.
        heldShown_ = shownCharacters(run.mid(from));
        held_.push_back({true, run.toString(), from});
        return;
    }
    pass(printedHtml(run.toString()));
}

void StoredHtmlPrinter::closeWord()
{
    // A word within kLongWord, or one whose only text is its first: as
    // printedHtml writes it.
    for (const Held &h : held_)
        pass(h.text ? printedHtml(h.html) : h.html);
    held_.clear();
    heldShown_ = 0;
}

void StoredHtmlPrinter::passHeldAsLong()
{
    // Held "ab", "<b>", "cd" comes out as "ab<b><wbr>cd": a break is offered before each text but
    // the first. Finished words ahead of the first piece go through printedHtml.
    bool first = true;
    for (const Held &h : held_) {
        if (!h.text) {
            pass(h.html);
            continue;
        }
        if (first)
            pass(printedHtml(h.html.left(h.wordFrom)));
        else
            pass(QStringLiteral("<wbr>"));
        pass(printedLongWord(QStringView(h.html).mid(h.wordFrom)));
        first = false;
    }
    held_.clear();
    heldShown_ = 0;
}

void StoredHtmlPrinter::pass(QStringView html)
{
    if (!html.isEmpty())
        out_(html);
}

void StoredHtmlPrinter::finish()
{
    // The end counts as a breaking tag. textRun does nothing when run_ is empty, so a word held
    // before a last inline tag needs closeWord as well.
    textRun(false);
    longOpen_ = false;
    closeWord();
    // An unfinished tag or comment at the end, or the start of a raw text's
    // end tag: passed on as it is.
    if (state_ != State::Text && state_ != State::Raw)
        pass(tag_);
    tag_.clear();
    state_ = State::Text;
}

QString printedStoredHtml(QStringView html)
{
    QString out;
    out.reserve(html.size() + html.size() / 8);
    StoredHtmlPrinter printer([&](QStringView piece) { out += piece; });
    printer.put(html);
    printer.finish();
    return out;
}

} // namespace tv::documents
