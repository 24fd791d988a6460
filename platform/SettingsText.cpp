#include "SettingsText.h"

#include "Cp1250.h"
#include "Utf8Check.h"

#include <QStringDecoder>

#include <array>

namespace tv::settings {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// The windows-1250 bytes above 127 that Czech text is made of: the letters
// and the signs it uses. None of them leads a UTF-8 sequence of a Czech
// letter (0xC3..0xC5) or sign (0xC2, 0xE2).
bool czechCp1250Byte(unsigned char b)
{
    static const std::array<bool, 256> czech = [] {
        std::array<bool, 256> t{};
        const QByteArray bytes =
            cp1250::encode(QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ\u00A0„“”‚‘’–—…§°×«»"));
        for (const char c : bytes)
            t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    return czech[b];
}

enum class Kind {
    Ascii,       // no byte above 127: the same text in every reading
    Utf8,        // UTF-8 with a byte that Czech text in windows-1250 lacks
    LooksCp1250, // valid UTF-8 too, but its bytes are Czech letters in windows-1250
    NotUtf8,     // UTF-8 cannot read it
};

Kind kindOf(QByteArrayView line)
{
    bool high = false, allCzech = true;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            high = true;
            allCzech = allCzech && czechCp1250Byte(b);
        }
    }
    if (!high)
        return Kind::Ascii;
    if (!isValidUtf8(line))
        return Kind::NotUtf8;
    return allCzech ? Kind::LooksCp1250 : Kind::Utf8;
}

// A line that ends inside a UTF-8 character led by a byte of Czech UTF-8
// text that is no Czech letter in windows-1250 ("Ă", "Ä", "Ĺ", "Â", "â"),
// the rest of it UTF-8: a UTF-8 file cut in the middle of a character.
bool endsInsideCzechUtf8(QByteArrayView line)
{
    qsizetype lead = line.size() - 1;
    int following = 0;
    while (lead >= 0 && following < 3 && (static_cast<unsigned char>(line[lead]) & 0xC0) == 0x80) {
        --lead;
        ++following;
    }
    if (lead < 0)
        return false;
    const auto b = static_cast<unsigned char>(line[lead]);
    const int needed = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (following >= needed || !((b >= 0xC2 && b <= 0xC5) || b == 0xE2))
        return false;
    return isValidUtf8(line.first(lead));
}

// windows-1250; a byte the code page leaves undefined keeps its own code
// (U+0081 ...), so that a write keeps it rather than a replacement sign.
void appendCp1250(QString &out, QByteArrayView bytes, bool &undefined)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char32_t ch = cp1250::fromByte(b);
        undefined = undefined || ch == 0xFFFD;
        out.append(QChar(ch == 0xFFFD ? char16_t(b) : char16_t(ch)));
    }
}

// Calls visit(line, number from 1) for each line of the bytes, the line end
// "\n" left out; the text after the last line end is the last line.
template <typename Visit>
void forEachLine(QByteArrayView bytes, Visit visit)
{
    int number = 0;
    for (qsizetype from = 0;;) {
        const qsizetype end = bytes.indexOf('\n', from);
        visit(bytes.sliced(from, (end < 0 ? bytes.size() : end) - from), ++number);
        if (end < 0)
            return;
        from = end + 1;
    }
}

SettingsText decodeUtf16(QByteArrayView bytes)
{
    SettingsText out;
    out.bom = true;
    const bool le = bytes.startsWith(kUtf16LeBom);
    QString &text = out.text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(le ? char16_t(a | b << 8) : char16_t(a << 8 | b)));
    }
    int line = 1;
    // Half a surrogate pair has no UTF-8 form: it becomes U+FFFD.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            ++line;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (text.at(i).isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
            if (out.utf16Line == 0)
                out.utf16Line = line;
        }
    }
    // A byte left over: the file ends in half a character.
    if (bytes.size() % 2 != 0 && out.utf16Line == 0)
        out.utf16Line = line;
    return out;
}

} // namespace

SettingsText decodeSettingsText(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom))
        return decodeUtf16(bytes);

    SettingsText out;
    QByteArrayView rest(bytes);
    out.bom = rest.startsWith(kUtf8Bom);
    if (out.bom)
        rest = rest.sliced(kUtf8Bom.size());

    // First the kinds of the lines decide the file's encoding, then each
    // line is read.
    bool utf8 = out.bom, foreign = false;
    forEachLine(rest, [&](QByteArrayView line, int) {
        const Kind kind = kindOf(line);
        utf8 = utf8 || kind == Kind::Utf8;
        foreign = foreign || kind == Kind::NotUtf8;
    });
    // Where windows-1250 lines were added to a UTF-8 file, a line of Czech
    // letters in windows-1250 is one of them.
    auto readsAsUtf8 = [&](Kind kind) {
        return utf8 && (kind == Kind::Utf8 || kind == Kind::Ascii || (kind == Kind::LooksCp1250 && !foreign));
    };

    // A second mark is text of the file's first line, not to be dropped.
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString &text = out.text;
    text.reserve(rest.size());
    Kind kind = Kind::Ascii;
    QByteArrayView line;
    int lines = 0;
    forEachLine(rest, [&](QByteArrayView l, int number) {
        line = l;
        lines = number;
        kind = kindOf(line);
        if (number > 1)
            text.append(QLatin1Char('\n'));
        if (readsAsUtf8(kind)) {
            text.append(fromUtf8.decode(line));
            if (kind != Kind::Ascii && out.utf8Line == 0)
                out.utf8Line = number;
            return;
        }
        bool undefined = false;
        appendCp1250(text, line, undefined);
        if (undefined && out.undefinedLine == 0)
            out.undefinedLine = number;
        if (utf8 && kind == Kind::NotUtf8 && out.foreignLine == 0)
            out.foreignLine = number;
    });
    if (kind == Kind::NotUtf8 && endsInsideCzechUtf8(line))
        out.cutLine = lines;
    return out;
}

QString SettingsText::damage() const
{
    if (utf16Line > 0)
        return QStringLiteral("text v kódování UTF-16 je na řádku %1 poškozený (obsahuje půl znaku)").arg(utf16Line);
    if (foreignLine > 0) {
        const QString utf8 = utf8Line > 0 ? QStringLiteral("řádek %1 je text v kódování UTF-8").arg(utf8Line)
                                          : QStringLiteral("soubor je označen jako text v kódování UTF-8");
        return QStringLiteral("%1, ale řádek %2 v kódování UTF-8 přečíst nelze (soubor je poškozený, např. useknutý "
                              "uprostřed znaku, nebo smíšený ze dvou kódování)")
            .arg(utf8)
            .arg(foreignLine);
    }
    if (cutLine > 0)
        return QStringLiteral("řádek %1 končí uprostřed znaku v kódování UTF-8 (soubor je useknutý)").arg(cutLine);
    if (undefinedLine > 0)
        return QStringLiteral("řádek %1 obsahuje bajt, který není znakem kódování UTF-8 ani windows-1250")
            .arg(undefinedLine);
    return {};
}

QByteArray encodeSettingsText(const QString &text, bool bom)
{
    const QByteArray utf8 = text.toUtf8();
    if (!bom && decodeSettingsText(utf8).text == text)
        return utf8;
    return kUtf8Bom + utf8;
}

} // namespace tv::settings
