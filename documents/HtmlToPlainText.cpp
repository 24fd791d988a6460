#include "documents/HtmlToPlainText.h"

#include "core/TextHelpers.h"
#include "documents/SuffixTrie.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tv::documents {
namespace {

// The contract reads as a loop that takes the first tag and then replaces
// that exact text everywhere in the rest; done literally, that is one pass
// over the text per tag. This is the same loop in one forward pass.
//
// Every occurrence of a tag ends at a ">" and holds no other ">", so it is the
// tail of a "segment" (the text after one surviving ">" up to the next). A
// tag taken earlier is applied to a later segment only when the scan reaches
// it: tags are numbered in the order they were taken, and a segment that ends
// with tag j becomes its text before the tag, the replacement, and the next
// segment as it stood when tag j was taken; the joined text then meets the
// tags after j. Tails are matched through a trie of the reversed tags, in
// which a long tag is one edge.
class Scanner {
public:
    explicit Scanner(QString text) : src_(std::move(text)) {}

    QString run()
    {
        // The plain text is written over the text itself: a tag gives way to
        // one character at most, so what is written stays behind what is
        // still to be read.
        out_ = src_.data();
        for (;;) {
            // Text before the next "<" holds no tag, every tag beginning with
            // one: it goes out as it is, not through the segment buffer.
            const qsizetype lt = src_.indexOf(QLatin1Char('<'), pos_);
            const qsizetype plainEnd = lt < 0 ? src_.size() : lt;
            put(QStringView(src_).mid(pos_, plainEnd - pos_));
            pos_ = plainEnd;
            buf_.resize(0); // keeps its room
            if (nextSegment(int(replacements_.size()))) {
                put(buf_); // no ">" left: a "<" here stays as text and ends the work
                break;
            }
            const qsizetype open = buf_.indexOf(QLatin1Char('<'));
            if (open < 0) {
                put(buf_);
                continue;
            }
            put(QStringView(buf_).left(open));
            const QStringView tag = QStringView(buf_).mid(open);
            // Upper case only where it can matter: no letter turns into ":",
            // and "<HEAD>" comes of six characters at most.
            const bool lineMark =
                tag.contains(QLatin1Char(':')) && tag.toString().toUpper().contains(QStringLiteral("<O:P>"));
            const bool head = !lineMark && tag.size() <= 6 && tag.toString().toUpper() == QStringLiteral("<HEAD>");
            addTag(tag, lineMark ? QStringLiteral("~") : QString());
            if (lineMark)
                put(u"~");
            else if (head && dropToHeadEnd())
                written_ = 0;
        }
        src_.truncate(written_);
        return std::move(src_);
    }

private:
    void put(QStringView text)
    {
        if (text.isEmpty())
            return;
        std::memmove(out_ + written_, text.data(), size_t(text.size()) * sizeof(QChar));
        written_ += text.size();
    }

    struct Frame {
        qsizetype start; // where the segment's text begins in buf_
        int from;        // the first tag not yet applied to it
        int until;       // the last tag to apply
        int joinedBy = 0;
    };

    void addTag(QStringView tag, const QString &replacement)
    {
        replacements_.push_back(replacement);
        tags_.add(tag, int(replacements_.size()));
    }

    // Appends the source up to and including its next ">" (or to its end) to
    // buf_; true when no ">" was left.
    bool appendRawSegment()
    {
        const qsizetype close = src_.indexOf(QLatin1Char('>'), pos_);
        const qsizetype end = close < 0 ? src_.size() : close + 1;
        buf_ += QStringView(src_).mid(pos_, end - pos_);
        pos_ = end;
        return close < 0;
    }

    // Walks the text of segment `f` from its end: `passed.first` is the
    // smallest tag of its range it ends with. When `joinedStart` is not -1,
    // the segment it joined last begins there and is done, and `walk` and
    // `passed` are that segment's: the walk goes on from where it left it,
    // so that no text is walked again by each segment it is part of.
    void walkSegment(const Frame &f, qsizetype joinedStart, SuffixTrie::Walk &walk, SuffixTrie::Passed &passed) const
    {
        qsizetype end = buf_.size();
        if (joinedStart >= 0) {
            // Its tags above its own range (none of them in its range, or it
            // would have joined the next) come next here.
            const SuffixTrie::Passed joined = passed;
            passed = {};
            if (joined.above != 0)
                passed.note(joined.above, joined.aboveLength, f.from, f.until);
            end = joinedStart;
        } else {
            walk = {};
            passed = {};
        }
        tags_.walkBack(walk, QStringView(buf_).mid(f.start, end - f.start), f.from, f.until, passed);
    }

    // Appends the next segment of the text as it stands after tags 1..until
    // to buf_; true when it is the end of the text (no ">" after it).
    bool nextSegment(int until)
    {
        std::vector<Frame> &frames = frames_;
        frames.assign(1, {buf_.size(), 1, until});
        bool last = appendRawSegment();
        SuffixTrie::Walk walk;
        SuffixTrie::Passed passed;
        qsizetype joinedStart = -1;
        while (!frames.empty()) {
            Frame &f = frames.back();
            if (last)
                passed = {};
            else
                walkSegment(f, joinedStart, walk, passed);
            if (passed.first == 0) {
                // This segment is done; the one it joined goes on after the
                // tag that joined them, its walk on from this one's.
                joinedStart = f.start;
                frames.pop_back();
                if (!frames.empty())
                    frames.back().from = frames.back().joinedBy + 1;
                continue;
            }
            const int tag = passed.first;
            buf_.chop(passed.firstLength);
            buf_ += replacements_[size_t(tag - 1)];
            f.joinedBy = tag;
            joinedStart = -1;
            frames.push_back({buf_.size(), 1, tag});
            last = appendRawSegment();
        }
        return last;
    }

    // After a "<HEAD>" tag: skips the text up to and including the first
    // "</HEAD>" (any case) of the text as it stands now; false, and nothing
    // skipped, when there is none.
    bool dropToHeadEnd()
    {
        const qsizetype from = pos_;
        const int until = int(replacements_.size());
        for (;;) {
            buf_.resize(0); // keeps its room
            const bool last = nextSegment(until);
            if (!last && buf_.endsWith(QStringLiteral("</HEAD>"), Qt::CaseInsensitive))
                return true;
            if (last) {
                pos_ = from;
                return false;
            }
        }
    }

    QString src_;
    QChar *out_ = nullptr; // src_'s own characters, the plain text so far
    qsizetype written_ = 0;
    qsizetype pos_ = 0;
    QString buf_;
    // The tags taken so far, numbered from 1 in the order they were taken.
    SuffixTrie tags_;
    std::vector<QString> replacements_; // of tag number i at i - 1
    std::vector<Frame> frames_;
};

} // namespace

QString HtmlToPlainText(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    core::replaceAll(text, u"&nbsp;", u" ");
    return Scanner(std::move(text)).run();
}

} // namespace tv::documents
