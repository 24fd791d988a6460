#include "documents/RefreshMeta.h"

#include <array>
#include <functional>

namespace tv::documents {
namespace {

constexpr qsizetype kNone = -1;

bool htmlBlank(char16_t c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

char16_t asciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

// Watches a stream of characters for "refresh" (ASCII letters in any case,
// characters up to the blank left out) and keeps where the latest one began.
class WordWatch {
public:
    void restart() { matched_ = 0; }

    void feed(char16_t c, qsizetype from)
    {
        if (c <= 0x20)
            return;
        c = asciiLower(c);
        starts_[fed_++ % starts_.size()] = from;
        while (matched_ > 0 && kWord[matched_] != c)
            matched_ = kFall[matched_ - 1];
        if (kWord[matched_] == c)
            ++matched_;
        if (matched_ == kLength) {
            latest_ = std::max(latest_, starts_[(fed_ - kLength) % starts_.size()]);
            matched_ = kFall[kLength - 1];
        }
    }

    qsizetype latest() const { return latest_; }

private:
    static constexpr char16_t kWord[] = u"refresh";
    static constexpr int kLength = 7;
    // Longest proper prefix of "refresh" that ends its first i + 1 letters.
    static constexpr int kFall[kLength] = {0, 0, 0, 1, 2, 0, 0};
    std::array<qsizetype, 8> starts_{};
    quint64 fed_ = 0;
    int matched_ = 0;
    qsizetype latest_ = kNone;
};

// Numeric character references read as a browser reads them in an attribute
// ("&#114;", "&#x72", leading zeros, ";" optional); each character goes out
// with the index where its text began. Named references never stand for a
// letter, so they go out as written.
class ReferenceReader {
public:
    void restart() { state_ = State::Text; }

    template <typename Put> void feed(char16_t c, qsizetype at, Put &&put)
    {
        switch (state_) {
        case State::Text: break;
        case State::Amp:
            if (c == '#') {
                state_ = State::Hash;
                return;
            }
            put(u'&', from_);
            break;
        case State::Hash:
            if (c == 'x' || c == 'X') {
                state_ = State::HexMark;
                return;
            }
            if (digit(c) >= 0 && digit(c) < 10) {
                value_ = uint(digit(c));
                state_ = State::Decimal;
                return;
            }
            put(u'&', from_);
            put(u'#', from_ + 1);
            break;
        case State::HexMark:
            if (digit(c) >= 0) {
                value_ = uint(digit(c));
                state_ = State::Hex;
                return;
            }
            put(u'&', from_);
            put(u'#', from_ + 1);
            put(u'x', from_ + 2);
            break;
        case State::Decimal:
        case State::Hex: {
            const int base = state_ == State::Hex ? 16 : 10;
            if (digit(c) >= 0 && digit(c) < base) {
                value_ = std::min<uint>(value_ * uint(base) + uint(digit(c)), 0x110000);
                return;
            }
            put(value_ < 0x80 ? char16_t(value_) : u'\xFFFD', from_);
            if (c == ';') {
                state_ = State::Text;
                return;
            }
            break;
        }
        }
        state_ = State::Text;
        if (c == '&') {
            state_ = State::Amp;
            from_ = at;
        } else {
            put(c, at);
        }
    }

private:
    enum class State { Text, Amp, Hash, HexMark, Decimal, Hex };

    static int digit(char16_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = asciiLower(c);
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    State state_ = State::Text;
    qsizetype from_ = 0;
    uint value_ = 0;
};

// Where a tag read from a "<" stands: the letters of "<meta" matched so far,
// then a browser's attribute states (before an attribute name, which also
// stands for after a quoted value and after "/"; in a name; after a name;
// before a value; in a double-quoted, single-quoted or bare value).
enum Slot : int { Lt, LtM, LtMe, LtMet, LtMeta, BeforeName, Name, AfterName, BeforeValue, Double, Single, Bare, Slots };

class Scan {
public:
    Scan(QStringView html, const std::function<void(QStringView)> &out) : in_(html), out_(out) { starts_.fill(kNone); }

    void run()
    {
        const qsizetype n = in_.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (!open_) {
                // Nothing open: on to the next "<".
                i = in_.indexOf(QLatin1Char('<'), i);
                if (i < 0)
                    break;
            }
            step(in_.at(i).unicode(), i);
        }
        if (open_)
            cut(component_, n);
        out_(in_.mid(kept_));
    }

private:
    void feedWords(char16_t c, qsizetype i)
    {
        raw_.feed(c, i);
        references_.feed(c, i, [this](char16_t d, qsizetype from) { decoded_.feed(d, from); });
    }

    void step(char16_t c, qsizetype i)
    {
        if (!open_) {
            raw_.restart();
            decoded_.restart();
            references_.restart();
        }
        feedWords(c, i);

        std::array<qsizetype, Slots> next;
        next.fill(kNone);
        qsizetype closed = kNone;
        bool decided = false;
        auto to = [&](Slot s, qsizetype start) {
            if (next[s] == kNone || start < next[s])
                next[s] = start;
        };
        auto close = [&](qsizetype start) {
            decided = true;
            if (closed == kNone || start < closed)
                closed = start;
        };
        auto prefix = [&](Slot s, qsizetype start, char16_t letter) {
            if (asciiLower(c) == letter)
                to(Slot(s + 1), start);
            else
                decided = true;
        };
        const bool blank = htmlBlank(c);
        for (int s = 0; s < Slots; ++s) {
            const qsizetype start = starts_[s];
            if (start == kNone)
                continue;
            switch (Slot(s)) {
            case Lt: prefix(Lt, start, u'm'); break;
            case LtM: prefix(LtM, start, u'e'); break;
            case LtMe: prefix(LtMe, start, u't'); break;
            case LtMet: prefix(LtMet, start, u'a'); break;
            case LtMeta:
                if (blank || c == '/')
                    to(BeforeName, start);
                else if (c == '>')
                    close(start);
                else
                    decided = true; // another tag name
                break;
            case BeforeName:
                if (c == '>')
                    close(start);
                else
                    to(blank || c == '/' ? BeforeName : Name, start);
                break;
            case Name:
            case AfterName:
                if (c == '>')
                    close(start);
                else if (c == '=')
                    to(BeforeValue, start);
                else if (c == '/')
                    to(BeforeName, start);
                else if (blank)
                    to(AfterName, start);
                else
                    to(Name, start);
                break;
            case BeforeValue:
                if (c == '>')
                    close(start);
                else if (blank)
                    to(BeforeValue, start);
                else
                    to(c == '"' ? Double : c == '\'' ? Single : Bare, start);
                break;
            case Double: to(c == '"' ? BeforeName : Double, start); break;
            case Single: to(c == '\'' ? BeforeName : Single, start); break;
            case Bare:
                if (c == '>')
                    close(start);
                else
                    to(blank ? BeforeName : Bare, start);
                break;
            case Slots: break;
            }
        }
        starts_ = next;
        open_ = false;
        for (qsizetype s : starts_)
            open_ = open_ || s != kNone;
        if (decided)
            lastDecided_ = i;
        if (closed != kNone && std::max(raw_.latest(), decoded_.latest()) >= closed) {
            cut(component_, i + 1);
            return;
        }
        if (c == '<') {
            // A tag that starts where an earlier one is still being read
            // shares its fate: a removal takes them all.
            if (!open_ && lastDecided_ < i)
                component_ = i;
            starts_[Lt] = i;
            open_ = true;
        }
    }

    // Drops [from, to) and every tag being read.
    void cut(qsizetype from, qsizetype to)
    {
        out_(in_.mid(kept_, from - kept_));
        kept_ = to;
        starts_.fill(kNone);
        open_ = false;
        lastDecided_ = kNone;
    }

    const QStringView in_;
    const std::function<void(QStringView)> &out_; // takes the kept text piece by piece
    qsizetype kept_ = 0;      // the text before it is written or dropped
    qsizetype component_ = 0; // where the tags being read began to overlap
    qsizetype lastDecided_ = kNone;
    std::array<qsizetype, Slots> starts_; // earliest start of a tag in each slot
    bool open_ = false;
    WordWatch raw_, decoded_;
    ReferenceReader references_;
};

} // namespace

QString withoutRefreshMeta(const QString &html)
{
    if (!html.contains(QLatin1Char('<')))
        return html;
    QString out;
    out.reserve(html.size());
    withoutRefreshMetaInPieces(html, [&](QStringView kept) { out += kept; });
    return out;
}

void withoutRefreshMetaInPieces(QStringView html, const std::function<void(QStringView)> &take)
{
    if (!html.contains(QLatin1Char('<')))
        take(html);
    else
        Scan(html, take).run();
}

} // namespace tv::documents
