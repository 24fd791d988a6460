#include "documents/HtmlDocument.h"

#include "documents/PrintedStoredHtml.h"
#include "documents/RefreshMeta.h"
#include "pdf/OutputFile.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/TextWrap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tv::documents {
namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Dokument nelze zapsat: %1 (%2)").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

DocumentError::DocumentError(const QString &text) : std::runtime_error(text.toStdString()) {}

HtmlLines &HtmlLines::operator<<(const QString &piece)
{
    text_ += piece;
    text_ += QStringLiteral("\r\n");
    return *this;
}

HtmlLines &HtmlLines::storedHtml(const QString &html, const QString &tail)
{
    stored_.push_back({text_.size(), html});
    return *this << tail;
}

HtmlLines &HtmlLines::storedText(const QString &html, const QString &tail)
{
    text_ += QStringLiteral("<span class=stored>");
    return storedHtml(html, QStringLiteral("</span>") + tail);
}

void HtmlLines::append(const HtmlLines &other)
{
    for (const StoredHtml &s : other.stored_)
        stored_.push_back({text_.size() + s.at, s.html});
    text_ += other.text_;
}

void HtmlLines::forEachPiece(const std::function<void(QStringView)> &take) const
{
    qsizetype from = 0;
    for (const StoredHtml &s : stored_) {
        take(QStringView(text_).mid(from, s.at - from));
        StoredHtmlPrinter printer(take);
        withoutRefreshMetaInPieces(s.html, [&](QStringView piece) { printer.put(piece); });
        printer.finish();
        from = s.at;
    }
    take(QStringView(text_).mid(from));
}

QString HtmlLines::text() const
{
    if (stored_.empty())
        return text_;
    QString all;
    forEachPiece([&](QStringView piece) { all += piece; });
    return all;
}

void HtmlLines::repeat(const QString &piece, int count)
{
    for (int i = 0; i < count; ++i)
        *this << piece;
}

QByteArray HtmlLines::bytes() const
{
    return cp1250::encodeHtml(text());
}

namespace {

// Encodes text handed in pieces a chunk at a time and writes it: a large
// document is not encoded whole into a second buffer.
class ChunkWriter {
public:
    explicit ChunkWriter(std::function<bool(QByteArrayView)> write) : write_(std::move(write)) { chunk_.reserve(kChunk); }

    void put(QStringView text)
    {
        while (!text.isEmpty()) {
            const qsizetype n = std::min(text.size(), kChunk - chunk_.size());
            chunk_ += text.left(n);
            text = text.mid(n);
            if (chunk_.size() == kChunk)
                flush(false);
        }
    }

    // False when a write failed.
    bool finish()
    {
        flush(true);
        return ok_;
    }

private:
    void flush(bool last)
    {
        qsizetype n = chunk_.size();
        // A surrogate pair is one character: its high half waits for the low one.
        if (!last && n > 0 && chunk_.at(n - 1).isHighSurrogate())
            --n;
        const QByteArray data = cp1250::encodeHtml(QStringView(chunk_).left(n));
        ok_ = ok_ && write_(data);
        chunk_.remove(0, n);
    }

    static constexpr qsizetype kChunk = 64 * 1024;
    std::function<bool(QByteArrayView)> write_;
    QString chunk_;
    bool ok_ = true;
};

} // namespace

bool HtmlLines::writeEncoded(const std::function<bool(QByteArrayView)> &write) const
{
    ChunkWriter out(write);
    forEachPiece([&](QStringView piece) { out.put(piece); });
    return out.finish();
}

void HtmlLines::writeTo(const QString &path) const
{
    if (const QString failed = paths::removeLinkAt(path); !failed.isEmpty())
        throw DocumentError(failed);
    // Written as the PDF documents are: a write the system refuses fails at
    // once and keeps the system's words.
    pdf::OutputFile file(path);
    if (file.open() && writeEncoded([&](QByteArrayView data) { return file.write(data); }) && file.commit())
        return;
    const QString reason = file.errorString();
    file.cancel();
    throw DocumentError(failure(path, reason));
}

void HtmlLines::appendTo(const QString &path) const
{
    // A document begun by writeTo is a file of its own: a link put there
    // since is never followed.
    if (QFileInfo(path).isSymLink())
        throw DocumentError(failure(path, QStringLiteral("na místě souboru je symbolický odkaz")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw DocumentError(failure(path, file.errorString()));
    const qint64 before = file.size();
    if (!writeEncoded([&](QByteArrayView data) { return paths::writeWhole(file, data); })) {
        const QString reason = file.errorString();
        file.resize(before);
        throw DocumentError(failure(path, reason));
    }
}

QString pagePolicyMeta()
{
    return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src file: data:; "
                          "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">");
}

namespace {

// A face of one family in the four styles (regular, bold, italic, bold
// italic), named as local() finds it: by its full names and PostScript
// names in each style.
using StyleNames = std::array<QStringList, 4>;

StyleNames styleNames(const QString &full, const QString &postScript, const QString &regular = {},
                      const QString &italic = QStringLiteral("Italic"))
{
    const QString words[] = {QString(), QStringLiteral("Bold"), italic, QStringLiteral("Bold ") + italic};
    StyleNames names;
    for (int style = 0; style < 4; ++style) {
        if (style == 0)
            names[0] = QStringList{full, postScript + regular};
        else
            names[style] = QStringList{full + u' ' + words[style], postScript + u'-' + QString(words[style]).remove(u' ')};
        names[style].removeDuplicates();
    }
    return names;
}

// One rule of a print family: its faces and, where the faces' own ascent
// does not hold their accents, the metrics they print with ("" their own);
// `otherStyles`, where not empty, those of the bold and italic styles.
struct PrintFace {
    std::vector<StyleNames> faces;
    QString metrics;
    QString otherStyles;
};

const char *const kStyleDescriptors[] = {"", "font-weight: bold; ", "font-style: italic; ",
                                         "font-weight: bold; font-style: italic; "};

QString fontFace(const QString &family, int style, const PrintFace &face)
{
    QStringList sources;
    for (const StyleNames &names : face.faces)
        for (const QString &name : names[style])
            sources << QStringLiteral("local('%1')").arg(name);
    const QString &metrics = style > 0 && !face.otherStyles.isEmpty() ? face.otherStyles : face.metrics;
    return QStringLiteral("@font-face { font-family: %1; %2%3src: %4 } ")
        .arg(family, QLatin1String(kStyleDescriptors[style]), metrics, sources.join(QStringLiteral(", ")));
}

// The families of a page as printed, each as the faces the machine has of
// it; of two rules of one style the last whose face the machine has wins.
//
// The faces "Arial" and "Arial CE" of a page, a stored body's included, as
// the Arial-metric face the machine has: Arial itself, else Liberation Sans
// (fonts-liberation), Nimbus Sans (fonts-urw-base35) or Arimo, named by their
// full and PostScript names. The browser engine takes a face of another
// name for Arial only through fontconfig's strong aliases, which name
// Liberation Sans alone: without it, Arial printed in a wider fallback face
// and a wide report shrank.
//
// As printed, a line that opens a sheet starts where its face's ascent puts
// its top, and any ink above that top prints at the foot of the sheet before.
// Nimbus Sans gives the height of a capital as its ascent, so the accents of
// Ú, Ž, Ď stood there; DejaVu Serif, the default face where it is installed
// (fontconfig's first serif), rounds its ascent to whole pixels below its
// accents at some sizes. Printed, both take an ascent that holds them and
// their line gap goes into it; the text in the default face takes DejaVu
// Serif so (the order forms only their stored texts: the rest keeps its
// lines). Without DejaVu Serif the default face is Nimbus Roman
// (fonts-urw-base35), whose ascent is a capital's height as Nimbus Sans's
// is: it prints so in its place, its descent holding its descenders.
// Arial and Liberation Sans hold their accents in their own ascent, but
// not in bold and italic, whose ring of Ů reaches 96.6-96.9% above the
// baseline against a top of about 92%: those styles print with the
// Nimbus faces' ascent and descent, and the regular style with them too,
// so that a line holding a bold word is no taller than the lines around it
// and Arial prints one layout whichever twin the machine has (Arial Narrow
// and Liberation Sans Narrow take them in bold and italic; Nimbus Sans
// Narrow, whose ring of Ů reaches 96.2% and its tails 22%, in every style).
// The engine rounds an ascent and a descent to whole pixels each, so a
// descent of the tails' own depth (j, y, g reach 21.9% below the baseline
// in Nimbus Sans, 21.8% in Nimbus Roman) rounds above them at some sizes
// and a sheet's last line prints their tails at the next sheet's head:
// the Nimbus faces take an ascent and a descent that, rounded at 8 to 16 pt
// and at the order forms' zoom, still hold the accents and the tails.
//
// Stored bodies and footers pasted from a word processor or a web page name
// its faces, which the machine may lack: each prints as its metric twin or,
// without one, as fontconfig's sans-serif or serif face (DejaVu Sans, DejaVu
// Serif, Nimbus Roman), with an ascent that holds the accents. Calibri and
// its twin Carlito (fonts-crosextra-carlito) have a capital's height and a
// little as their ascent and a line gap of a fifth: the gap goes into the
// ascent, and the descent, holding the descenders, is a little shorter, so
// that the line, its parts rounded to whole pixels, is no taller. DejaVu
// Sans, fontconfig's sans-serif, prints as DejaVu Serif does. Cambria with
// Caladea (fonts-crosextra-caladea), Times New Roman with Liberation Serif
// and Tinos, Verdana and Tahoma keep their own; Times New Roman prints as
// Nimbus Roman, its metric twin, before DejaVu Serif. Helvetica and Arial
// Narrow print as Arial does (Nimbus Sans is Helvetica's twin, with its
// metrics), Arial Narrow as Liberation Sans Narrow or Nimbus Sans Narrow,
// its twins, where the machine has one; Georgia, Segoe UI and the faces of a
// newer word processor, Aptos, Aptos Display and Calibri Light (which has
// Calibri's metrics), none of which a Linux desktop has, as the serif and
// sans-serif print faces (a web page's list of faces only other systems
// have, `-apple-system, "Segoe UI", sans-serif`, so too). A stored text
// whose face is a generic family (font-family: sans-serif, or system-ui as a
// web page names its system's face first) prints in 'Print Sans' or 'Print
// Serif', the generic faces so: the browser engine takes a generic family's
// face from its settings, never from a page's faces.
QString printFaces()
{
    const struct {
        StyleNames arial, nimbus, arimo;
    } arial{{QStringList{"Arial", "ArialMT", "Liberation Sans", "LiberationSans"},
             {"Arial Bold", "Arial-BoldMT", "Liberation Sans Bold", "LiberationSans-Bold"},
             {"Arial Italic", "Arial-ItalicMT", "Liberation Sans Italic", "LiberationSans-Italic"},
             {"Arial Bold Italic", "Arial-BoldItalicMT", "Liberation Sans Bold Italic", "LiberationSans-BoldItalic"}},
            {QStringList{"NimbusSans-Regular"}, {"NimbusSans-Bold"}, {"NimbusSans-Italic"}, {"NimbusSans-BoldItalic"}},
            {QStringList{"Arimo"}, {"Arimo Bold"}, {"Arimo Italic"}, {"Arimo Bold Italic"}}};
    const StyleNames nimbusRoman{QStringList{"NimbusRoman-Regular"}, {"NimbusRoman-Bold"}, {"NimbusRoman-Italic"},
                                 {"NimbusRoman-BoldItalic"}};
    const auto holding = [](const char *ascent, const char *descent) {
        return QStringLiteral("ascent-override: %1; descent-override: %2; line-gap-override: 0%; ")
            .arg(QLatin1String(ascent), QLatin1String(descent));
    };
    const QString held = holding("99.4%", "26.2%");
    const PrintFace nimbusSans{{arial.nimbus}, held};
    const PrintFace arialOwn{{arial.arial, arial.arimo}, held};
    const PrintFace nimbusRomanHeld{{nimbusRoman}, held};
    const PrintFace nimbusSansNarrow{{{QStringList{"NimbusSansNarrow-Regular"}, {"NimbusSansNarrow-Bold"},
                                       {"NimbusSansNarrow-Oblique"}, {"NimbusSansNarrow-BoldOblique"}}},
                                     held};
    const PrintFace dejaVuSerif{{styleNames("DejaVu Serif", "DejaVuSerif")}, holding("100%", "23.6%")};
    const std::vector<PrintFace> serif{nimbusRomanHeld, dejaVuSerif};
    const std::vector<PrintFace> sans{
        {{styleNames("DejaVu Sans", "DejaVuSans", {}, QStringLiteral("Oblique"))}, holding("100%", "23.6%")}};
    const auto with = [](std::vector<PrintFace> faces, std::initializer_list<PrintFace> more) {
        faces.insert(faces.end(), more);
        return faces;
    };
    const struct {
        const char *family;
        std::vector<PrintFace> faces;
    } families[] = {
        {"'Print Serif'", serif},
        {"'Print Sans'", sans},
        {"Calibri", with(sans, {{{styleNames("Calibri", "Calibri"), styleNames("Carlito", "Carlito")}, holding("97.1%", "22%")}})},
        {"'Calibri Light'", with(sans, {{{styleNames("Calibri Light", "Calibri-Light")}, holding("97.1%", "22%")}})},
        {"Aptos", with(sans, {{{styleNames("Aptos", "Aptos")}, {}}})},
        {"'Aptos Display'", with(sans, {{{styleNames("Aptos Display", "Aptos-Display")}, {}}})},
        {"Cambria", with(serif, {{{styleNames("Cambria", "Cambria"), styleNames("Caladea", "Caladea", "-Regular")}, {}}})},
        {"'Times New Roman'",
         with({dejaVuSerif}, {nimbusRomanHeld,
                              {{styleNames("Times New Roman", "TimesNewRomanPS", "MT"),
                                styleNames("Liberation Serif", "LiberationSerif"), styleNames("Tinos", "Tinos")},
                               {}}})},
        {"Verdana", with(sans, {{{styleNames("Verdana", "Verdana")}, {}}})},
        {"Tahoma", with(sans, {{{styleNames("Tahoma", "Tahoma")}, {}}})},
        {"Helvetica", with(sans, {nimbusSans, arialOwn, {{styleNames("Helvetica", "Helvetica", {}, QStringLiteral("Oblique"))}, held}})},
        {"'Arial Narrow'",
         with(sans, {nimbusSans, arialOwn, nimbusSansNarrow,
                     {{styleNames("Arial Narrow", "ArialNarrow"), styleNames("Liberation Sans Narrow", "LiberationSansNarrow")}, {}, held}})},
        {"Georgia", with(serif, {{{styleNames("Georgia", "Georgia")}, {}}})},
        {"'Segoe UI'", with(sans, {{{styleNames("Segoe UI", "SegoeUI")}, {}}})},
    };
    QString css, print;
    for (int style = 0; style < 4; ++style)
        for (const QString &family : {QStringLiteral("Arial"), QStringLiteral("'Arial CE'")}) {
            css += fontFace(family, style, {{arial.arial, arial.nimbus, arial.arimo}, {}});
            print += fontFace(family, style, nimbusSans) + fontFace(family, style, arialOwn);
        }
    for (const auto &family : families)
        for (int style = 0; style < 4; ++style)
            for (const PrintFace &face : family.faces)
                print += fontFace(QLatin1String(family.family), style, face);
    // A stored element whose face is a generic family, as its style or
    // its font tag names it first (system-ui, a web page's first face, is
    // fontconfig's sans-serif face on a Linux desktop).
    for (const auto &[generic, face] : {std::pair{"sans-serif", "'Print Sans'"}, std::pair{"system-ui", "'Print Sans'"},
                                        std::pair{"serif", "'Print Serif'"}}) {
        QStringList selectors{QStringLiteral(".stored font[face='%1' i]").arg(QLatin1String(generic))};
        for (const char *before : {"", ";", "; "})
            for (const char *colon : {":", ": "})
                selectors << QStringLiteral(".stored [style%1='%2font-family%3%4' i]")
                                 .arg(QLatin1String(*before ? "*" : "^"), QLatin1String(before), QLatin1String(colon),
                                      QLatin1String(generic));
        print += selectors.join(QStringLiteral(", "))
                 + QStringLiteral(" { font-family: %1, %2 !important } ").arg(QLatin1String(face), QLatin1String(generic));
    }
    return css + QStringLiteral("@media print { ") + print + QStringLiteral("body, .stored { font-family: 'Print Serif', serif } } ");
}

} // namespace

QString pageFitStyle()
{
    // break-word breaks only a word wider than its line, so a cell is never
    // narrower than its longest word; a div given a width by the page is no
    // narrower either (its heading stays whole). Words marked by printedText
    // and StoredHtmlPrinter break anywhere (a long value) or not at all (a
    // figure of several groups); only the marked word, never a cell of a
    // stored table around it.
    static const QString style = QStringLiteral("<style>") + printFaces()
                                 + QStringLiteral("body, table, td, th, div, p, span, font { overflow-wrap: break-word } "
                                                  "div[style*=width] { min-width: min-content } .n { white-space: nowrap } "
                                                  ".w { overflow-wrap: anywhere } img { max-width: 100% }</style>");
    return style;
}

QString listPrintStyle()
{
    // The face the reports ask for, or one of its width, before the
    // browser's serif default. As printed, the column widths set for the
    // screen give way to the content, the type keeps its size in a narrower
    // face where the family has one, and the cells and page pad less.
    return QStringLiteral("<style>font[face='Arial CE'] { font-family: 'Arial CE', Arial, Helvetica, sans-serif } "
                          "@media print { body { margin: 0 } table { font-stretch: semi-condensed } "
                          "td[width], td div[style*=width] { width: auto !important } "
                          "td { padding: 1px !important } }</style>");
}

QString orderFormPrintStyle()
{
    // The form's own text keeps the default face as it is (printFaces).
    // Printed, the body has no bottom margin: below a table that fills the
    // sheet and whose content runs a few pixels past it, the margin alone
    // went on to a further sheet, which printed empty. The top margin keeps
    // the addressee where the envelope's window is.
    return QStringLiteral("<style>@media print { body { zoom: 0.9; margin-bottom: 0; font-family: initial } .fills-sheet { height: 100% } .screen-lines { display: none } .fills-sheet > tbody > tr[height], .keep { break-inside: avoid } }</style>");
}

namespace {

bool blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A word with a hyphen or dash between two of its characters ("A-1000-500G",
// "10–100"): the browser may break after the dash.
bool innerDash(QStringView word)
{
    for (qsizetype i = 1; i + 1 < word.size(); ++i)
        if (QStringView(u"-\u2010\u2013").contains(word[i]) && !QStringView(u"-\u2010\u2013").contains(word[i - 1])
            && !QStringView(u"-\u2010\u2013").contains(word[i + 1]))
            return true;
    return false;
}

bool opensEntity(QStringView text, qsizetype at);

// The characters `html` shows: an entity counts as one.
qsizetype shownLength(QStringView html)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < html.size(); ++i, ++n)
        if (html[i] == u'&' && opensEntity(html, i))
            i = html.indexOf(u';', i);
    return n;
}

} // namespace

QString printedHtml(const QString &escaped)
{
    const qsizetype n = escaped.size();
    QString out;
    out.reserve(n + 16);
    qsizetype i = 0;
    while (i < n) {
        if (blank(escaped[i])) {
            out += escaped[i++];
            continue;
        }
        qsizetype end = i;
        while (end < n && !blank(escaped[end]))
            ++end;
        QStringView word = QStringView(escaped).mid(i, end - i);
        if (shownLength(word) > kLongWord) {
            out += printedLongWord(word);
            i = end;
            continue;
        }
        // A figure of groups joined by single blanks ("1 030,00"), not after a
        // "," or ";" that ends a group (two telephone numbers may part there).
        qsizetype last = end;
        int groups = 1;
        if (numberWord(word)) {
            while (last + 1 < n && escaped[last] == u' ' && !blank(escaped[last + 1])
                   && numberRunGoesOn(QStringView(escaped).mid(i, last - i))) {
                qsizetype next = last + 1;
                while (next < n && !blank(escaped[next]))
                    ++next;
                const QStringView group = QStringView(escaped).mid(last + 1, next - last - 1);
                if (!numberWord(group) || shownLength(QStringView(escaped).mid(i, next - i)) > kLongWord)
                    break;
                last = next;
                ++groups;
            }
        }
        if (groups > 1 || (innerDash(word) && shownLength(word) <= kDashedWord)) {
            out += QStringLiteral("<span class=n>");
            out += QStringView(escaped).mid(i, last - i);
            out += QStringLiteral("</span>");
        } else {
            out += word;
        }
        i = last;
    }
    return out;
}

QString printedText(const QString &plain)
{
    return printedHtml(htmlText(plain));
}

qsizetype shownCharacters(QStringView html)
{
    return shownLength(html);
}

namespace {

// The length of the no-break blank at word[at] (U+00A0, "&nbsp;", "&#160;",
// "&#xA0;"), 0 when none stands there.
qsizetype noBreakBlankAt(QStringView word, qsizetype at)
{
    if (word[at] == QChar(0x00A0))
        return 1;
    if (word[at] != u'&' || !opensEntity(word, at))
        return 0;
    const QStringView entity = word.mid(at, word.indexOf(u';', at) + 1 - at);
    if (entity == u"&nbsp;")
        return entity.size();
    if (entity.size() < 4 || entity[1] != u'#')
        return 0;
    const bool hex = entity[2] == u'x' || entity[2] == u'X';
    bool ok = false;
    const uint code = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
    return ok && code == 0xA0 ? entity.size() : 0;
}

QString breakingAnywhere(QStringView piece)
{
    return QStringLiteral("<span class=w>") + piece.toString() + QStringLiteral("</span>");
}

} // namespace

QString printedLongWord(QStringView word)
{
    QString out;
    qsizetype from = 0;
    const auto piece = [&](QStringView p) { out += shownLength(p) > kLongWord ? breakingAnywhere(p) : p.toString(); };
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype blank = noBreakBlankAt(word, i);
        if (blank == 0) {
            ++i;
            continue;
        }
        piece(word.mid(from, i - from));
        out += word.mid(i, blank);
        out += QStringLiteral("<wbr>");
        i += blank;
        from = i;
    }
    piece(word.mid(from));
    return out;
}

namespace {

bool asciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool asciiLetter(QChar c) { return (c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z'; }
bool asciiHexDigit(QChar c) { return asciiDigit(c) || ((c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'f'); }

// True when text[at] ("&") opens an entity: "&#" digits, "&#x" hex digits or
// "&" a letter and letters or digits, then ";". Reads only the entity's own
// characters, so a text full of "&" is still one pass.
bool opensEntity(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    auto run = [&](auto accepts) {
        const qsizetype from = i;
        while (i < n && accepts(text[i]))
            ++i;
        return i > from;
    };
    bool body = false;
    if (i < n && text[i] == QLatin1Char('#')) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
            ++i;
            body = run(asciiHexDigit);
        } else {
            body = run(asciiDigit);
        }
    } else if (i < n && asciiLetter(text[i])) {
        body = run([](QChar c) { return asciiLetter(c) || asciiDigit(c); });
    }
    return body && i < n && text[i] == QLatin1Char(';');
}

} // namespace

QString htmlText(const QString &plain)
{
    QString out;
    out.reserve(plain.size() + 8);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        switch (c.unicode()) {
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '&': out += opensEntity(plain, i) ? QStringLiteral("&") : QStringLiteral("&amp;"); break;
        default: out += c;
        }
    }
    return out;
}

QString titleOfPath(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    qint64 v = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128 && v < 1'000'000'000)
        v = v * 10 + (t[i++].unicode() - '0');
    return int(negative ? -v : v);
}

double numberValue(const QString &text, bool decimalComma)
{
    QString t;
    for (QChar c : text) {
        if (c == ' ')
            continue;
        t += (decimalComma && c == ',') ? QChar('.') : c;
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    bool point = false;
    qsizetype digits = 0;
    qsizetype end = i;
    for (; end < t.size(); ++end) {
        const QChar c = t[end];
        if (c == '.' && !point)
            point = true;
        else if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digits;
        else
            break;
    }
    if (digits == 0)
        return 0.0;
    return t.left(end).toDouble();
}

} // namespace tv::documents
