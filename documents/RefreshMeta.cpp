#include "documents/RefreshMeta.h"

#include <array>
#include <bit>
#include <functional>
#include <string_view>

namespace tv::documents {
namespace {

constexpr qsizetype kNone = -1;

bool htmlBlank(char16_t c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

char16_t asciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

// The elements that fetch or navigate as soon as a browser reads them: a
// refresh, a preconnection, a base address, a script, a frame, an object.
constexpr std::array<std::string_view, 11> kFetching = {"applet", "base",   "embed", "frame",  "frameset", "iframe",
                                                        "link",   "meta",   "object", "portal", "script"};

// The letters of those names read so far, as a trie: node 0 is the state
// right after "<".
struct NameTrie {
    static constexpr int kNodes = 64;
    std::array<std::array<qint8, 26>, kNodes> child{};
    std::array<bool, kNodes> whole{};
    int nodes = 1;

    constexpr NameTrie()
    {
        for (auto &c : child)
            c.fill(-1);
        for (std::string_view name : kFetching) {
            int n = 0;
            for (char letter : name) {
                qint8 &next = child[size_t(n)][size_t(letter - 'a')];
                if (next < 0)
                    next = qint8(nodes++);
                n = next;
            }
            whole[size_t(n)] = true;
        }
    }
};
constexpr NameTrie kNames;

// Where a tag read from a "<" stands: a node of the name trie, then a
// browser's attribute states (before an attribute name, which also stands
// for after a quoted value and after "/"; in a name; after a name; before a
// value; in a double-quoted, single-quoted or bare value).
enum AttributeSlot : int { BeforeName = NameTrie::kNodes, Name, AfterName, BeforeValue, Double, Single, Bare, Slots };
static_assert(Slots <= 128);

// The slots being read, as bits.
struct SlotSet {
    quint64 bits[2] = {0, 0};
    void add(int s) { bits[s / 64] |= quint64(1) << (s % 64); }
    bool has(int s) const { return (bits[s / 64] >> (s % 64) & 1) != 0; }
    bool empty() const { return (bits[0] | bits[1]) == 0; }
    template <typename F> void forEach(F &&f) const
    {
        for (int w = 0; w < 2; ++w)
            for (quint64 b = bits[w]; b != 0; b &= b - 1)
                f(w * 64 + std::countr_zero(b));
    }
};

class Scan {
public:
    Scan(QStringView html, const std::function<void(QStringView)> &out) : in_(html), out_(out) { starts_.fill(kNone); }

    void run()
    {
        const qsizetype n = in_.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (active_.empty()) {
                // Nothing open: on to the next "<".
                i = in_.indexOf(QLatin1Char('<'), i);
                if (i < 0)
                    break;
            }
            step(in_.at(i).unicode(), i);
        }
        if (!active_.empty())
            cut(component_, n);
        out_(in_.mid(kept_));
    }

private:
    void step(char16_t c, qsizetype i)
    {
        SlotSet next;
        std::array<qsizetype, Slots> starts;
        qsizetype closed = kNone;
        bool decided = false;
        auto to = [&](int s, qsizetype start) {
            if (!next.has(s) || start < starts[s])
                starts[s] = start;
            next.add(s);
        };
        auto close = [&](qsizetype start) {
            if (closed == kNone || start < closed)
                closed = start;
        };
        const bool blank = htmlBlank(c);
        active_.forEach([&](int s) {
            const qsizetype start = starts_[s];
            if (s < NameTrie::kNodes) {
                const char16_t lower = asciiLower(c);
                const qint8 child = lower >= 'a' && lower <= 'z' ? kNames.child[size_t(s)][lower - 'a'] : qint8(-1);
                if (child >= 0)
                    to(child, start);
                else if (kNames.whole[size_t(s)] && (blank || c == '/'))
                    to(BeforeName, start);
                else if (kNames.whole[size_t(s)] && c == '>')
                    close(start);
                else
                    decided = true; // another tag name, an end tag, or no tag
                return;
            }
            switch (AttributeSlot(s)) {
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
        });
        active_.forEach([&](int s) { starts_[s] = kNone; });
        next.forEach([&](int s) { starts_[s] = starts[s]; });
        active_ = next;
        if (decided)
            lastDecided_ = i;
        if (closed != kNone) {
            cut(component_, i + 1);
            return;
        }
        if (c == '<') {
            // A tag that starts where an earlier one is still being read
            // shares its fate: a removal takes them all.
            if (active_.empty() && lastDecided_ < i)
                component_ = i;
            starts_[0] = i;
            active_.add(0);
        }
    }

    // Drops [from, to) and every tag being read.
    void cut(qsizetype from, qsizetype to)
    {
        out_(in_.mid(kept_, from - kept_));
        kept_ = to;
        starts_.fill(kNone);
        active_ = {};
        lastDecided_ = kNone;
    }

    const QStringView in_;
    const std::function<void(QStringView)> &out_; // takes the kept text piece by piece
    qsizetype kept_ = 0;      // the text before it is written or dropped
    qsizetype component_ = 0; // where the tags being read began to overlap
    qsizetype lastDecided_ = kNone;
    std::array<qsizetype, Slots> starts_; // earliest start of a tag in each slot being read
    SlotSet active_;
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
