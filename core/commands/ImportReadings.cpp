#include "core/commands/ImportReadings.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tv::core {

namespace {

constexpr unsigned kAll = 0b1111;
constexpr unsigned kCrLf = 0b0011; // readings 0 and 1
constexpr unsigned kLf = 0b1100;
constexpr unsigned kConvention = 0b0101; // readings 0 and 2
constexpr unsigned kText = 0b1010;

// The readings in the order a tie takes them: CR LF (the exports' own line
// end) before LF, the convention before text.
constexpr int kPreferred[] = {0, 1, 2, 3};

int rank(unsigned readings)
{
    for (int i = 0; i < 4; ++i)
        if (readings & (1u << kPreferred[i]))
            return i;
    return 4;
}

bool mixed(unsigned readings, unsigned side) { return (readings & side) && (readings & ~side & kAll); }

// The fields most lines have: of equal counts, the one `tie` counts more
// often, then the larger; 0 for none.
template <class Widths> int mostOften(const Widths &counts, const Widths &tie)
{
    int best = 0;
    qint64 bestCount = 0, bestTie = 0;
    for (const auto &[fields, count] : counts) {
        const auto t = tie.find(fields);
        const qint64 tieCount = t == tie.end() ? 0 : t->second;
        if (count > bestCount || (count == bestCount && tieCount >= bestTie)) {
            best = fields;
            bestCount = count;
            bestTie = tieCount;
        }
    }
    return best;
}

} // namespace

ImportReadings::ImportReadings(bool bom)
{
    groups_.push_back(Group{kAll, ImportLineSplitter(ImportLineEnd::CrLf, true, bom), {}});
}

void ImportReadings::feed(QByteArrayView block)
{
    if (block.isEmpty())
        return;
    const std::size_t count = groups_.size();
    for (std::size_t g = 0; g < count; ++g)
        feedGroup(g, block, 0);
    fed_ += block.size();
    last_ = block.back();
    compare(false);
}

void ImportReadings::feedGroup(std::size_t g, QByteArrayView block, qsizetype from)
{
    while (groups_[g].alive && from < block.size()) {
        const unsigned readings = groups_[g].readings;
        qsizetype quote = block.size(), lineEnd = block.size();
        // Quotes part the convention from text.
        if (mixed(readings, kConvention)) {
            const void *q = std::memchr(block.data() + from, '"', std::size_t(block.size() - from));
            if (q)
                quote = static_cast<const char *>(q) - block.data();
        }
        // A LF alone parts the line ends at itself, a CR alone at the byte after it.
        if (mixed(readings, kCrLf)) {
            for (qsizetype i = from; i < block.size(); ++i) {
                const char c = block[i];
                const char before = i == 0 ? last_ : block[i - 1];
                if ((c == '\n' && before != '\r') || (before == '\r' && c != '\n')) {
                    lineEnd = i;
                    break;
                }
            }
        }
        const qsizetype at = std::min(quote, lineEnd);
        if (at == block.size()) {
            feedSplitter(g, block.sliced(from));
            return;
        }
        feedSplitter(g, block.sliced(from, at - from));
        if (!groups_[g].alive)
            return;
        fork(g, lineEnd < quote);
        feedGroup(groups_.size() - 1, block, at);
        from = at;
    }
}

void ImportReadings::feedSplitter(std::size_t g, QByteArrayView bytes)
{
    Group &group = groups_[g];
    try {
        group.splitter.feed(bytes, [this, g](const ImportLine &line) { take(g, line); });
    } catch (const ImportLineTooLong &e) {
        group.tooLong = e.line;
        drop(g);
        return;
    }
    if ((!(group.readings & kText) && !group.splitter.conventionKept())
        || (!(group.readings & kLf) && group.splitter.lfFirst()))
        drop(g);
}

void ImportReadings::take(std::size_t g, const ImportLine &line)
{
    groups_[g].lines.push_back(Line{line.start, line.end, importLineFields(line.text), isImportDataLine(line.text)});
}

void ImportReadings::fork(std::size_t g, bool byLineEnd)
{
    const unsigned side = byLineEnd ? kCrLf : kConvention;
    Group other = groups_[g];
    other.readings = groups_[g].readings & ~side & kAll;
    groups_[g].readings &= side;
    for (Group *group : {&groups_[g], &other})
        group->splitter.setReading(group->readings & kCrLf ? ImportLineEnd::CrLf : ImportLineEnd::Lf,
                                   !(group->readings & kText));
    groups_.push_back(std::move(other));
}

void ImportReadings::drop(std::size_t g)
{
    groups_[g].alive = false;
    groups_[g].lines.clear();
    if (groups_[g].tooLong > 0)
        for (int r = 0; r < kReadings; ++r)
            if (groups_[g].readings & (1u << r))
                tooLong_[r] = groups_[g].tooLong;
}

void ImportReadings::compare(bool all)
{
    // At most four groups: one per reading.
    std::array<std::size_t, kReadings> live{};
    std::size_t alive = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g)
        if (groups_[g].alive)
            live[alive++] = g;
    const auto count = [this](unsigned mask, const Line &l) {
        if (l.data)
            ++data_[mask][l.fields];
        if (l.fields > 1)
            ++tabbed_[mask][l.fields];
        for (int r = 0; r < kReadings; ++r) {
            if (!(mask & (1u << r)))
                continue;
            if (l.data)
                dataMet_[r] = true;
            else if (!dataMet_[r])
                header_[r] = std::max(header_[r], l.fields);
        }
    };
    if (alive == 1) {
        Group &only = groups_[live[0]];
        for (const Line &l : only.lines)
            count(only.readings, l);
        only.lines.clear();
        return;
    }
    for (;;) {
        // The next line start of any group, compared once every group has
        // ended the line it has at that start, or shows it has none there.
        qint64 s = -1;
        for (std::size_t i = 0; i < alive; ++i) {
            const Group &g = groups_[live[i]];
            if (!g.lines.empty() && (s < 0 || g.lines.front().start < s))
                s = g.lines.front().start;
        }
        if (s < 0)
            return;
        for (std::size_t i = 0; i < alive && !all; ++i) {
            const Group &g = groups_[live[i]];
            const qint64 pending = g.splitter.lineStart();
            if (g.lines.empty() && (pending == s || (pending < s && s >= fed_)))
                return;
        }
        // The readings that give each group's line at s alike (0: no line there).
        std::array<unsigned, kReadings> alike{};
        const auto lineAt = [&](std::size_t i) -> const Line * {
            const Group &g = groups_[live[i]];
            return !g.lines.empty() && g.lines.front().start == s ? &g.lines.front() : nullptr;
        };
        for (std::size_t i = 0; i < alive; ++i) {
            const Line *x = lineAt(i);
            if (!x)
                continue;
            bool first = true; // each line counted once, for all who give it
            for (std::size_t j = 0; j < alive; ++j) {
                const Line *y = lineAt(j);
                if (y && y->end == x->end && y->fields == x->fields && y->data == x->data) {
                    alike[i] |= groups_[live[j]].readings;
                    first = first && j >= i;
                }
            }
            if (first)
                count(alike[i], *x);
        }
        for (std::size_t i = 0; i < alive; ++i)
            if (lineAt(i))
                groups_[live[i]].lines.pop_front();
    }
}

ImportReadings::Widths ImportReadings::givenBy(const std::array<Widths, 1 << kReadings> &byMask,
                                               unsigned readings) const
{
    Widths out;
    for (unsigned mask = 0; mask < byMask.size(); ++mask)
        if ((mask & readings) == readings)
            for (const auto &[fields, count] : byMask[mask])
                out[fields] += count;
    return out;
}

ImportReadingChoice ImportReadings::finish()
{
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (!groups_[g].alive)
            continue;
        groups_[g].splitter.finish([this, g](const ImportLine &line) { take(g, line); });
        if (!(groups_[g].readings & kText) && !groups_[g].splitter.conventionKept())
            drop(g);
    }
    compare(true);

    const auto readingOf = [](unsigned readings) {
        ImportReadingChoice c;
        c.lineEnd = readings & kCrLf ? ImportLineEnd::CrLf : ImportLineEnd::Lf;
        c.quoted = !(readings & kText);
        return c;
    };
    std::vector<std::size_t> live;
    unsigned survivors = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g)
        if (groups_[g].alive) {
            live.push_back(g);
            survivors |= groups_[g].readings;
        }
    if (live.empty()) {
        // Every reading met a line over the bound: the one a tie takes names it.
        for (const int r : kPreferred)
            if (tooLong_[r] > 0)
                return readingOf(1u << r);
        return {};
    }

    // The widest line before the first data line of every reading of
    // `readings`: the header, which a sheet writes as wide as its rows.
    const auto headerOf = [&](unsigned readings) {
        int widest = std::numeric_limits<int>::max();
        for (int r = 0; r < kReadings; ++r)
            if (readings & (1u << r))
                widest = std::min(widest, header_[r]);
        return widest == std::numeric_limits<int>::max() ? 0 : widest;
    };
    // The reading taken, with the width most of its data lines have. Read
    // with LF ends and quotes as text, a row is cut at every line break in
    // its cells; where its parts outnumber the whole rows, a header wider
    // than most data lines gives the width (a sheet writes its header as
    // wide as its rows).
    const auto takes = [&](const Group &group) {
        ImportReadingChoice choice = readingOf(group.readings);
        choice.width = mostOften(givenBy(data_, group.readings), givenBy(tabbed_, group.readings));
        if (choice.width > 0 && choice.lineEnd == ImportLineEnd::Lf && !choice.quoted)
            choice.width = std::max(choice.width, headerOf(group.readings));
        return choice;
    };
    // The width of the file's rows, from the lines every reading gives alike:
    // the fields most of their data lines have, or without such a line, most
    // of their lines with a tab (the header among them).
    const Widths agreedData = givenBy(data_, survivors), agreedTabbed = givenBy(tabbed_, survivors);
    int width = mostOften(agreedData, agreedTabbed);
    if (width == 0)
        width = mostOften(agreedTabbed, agreedTabbed);
    if (width == 0) {
        // Nothing alike with a tab: the order decides.
        return takes(groups_[*std::min_element(live.begin(), live.end(), [&](std::size_t a, std::size_t b) {
            return rank(groups_[a].readings) < rank(groups_[b].readings);
        })]);
    }
    // The data lines a reading gives of the rows' width.
    const auto score = [&](unsigned readings) {
        const Widths given = givenBy(data_, readings);
        const auto at = given.find(width);
        return at == given.end() ? qint64(0) : at->second;
    };
    // Reads the lines it does not give alike with `others` as rows of the width.
    const auto clean = [&](unsigned readings, unsigned others) {
        for (unsigned mask = 0; mask < data_.size(); ++mask) {
            if ((mask & readings) != readings || (mask & others) == others)
                continue;
            for (const auto &[fields, count] : data_[mask])
                if (fields != width)
                    return false;
            for (const auto &[fields, count] : tabbed_[mask])
                if (fields > width)
                    return false;
        }
        return true;
    };
    std::sort(live.begin(), live.end(), [&](std::size_t a, std::size_t b) {
        const qint64 sa = score(groups_[a].readings), sb = score(groups_[b].readings);
        return sa != sb ? sa > sb : rank(groups_[a].readings) < rank(groups_[b].readings);
    });
    std::vector<std::size_t> tied;
    for (const std::size_t g : live)
        if (score(groups_[g].readings) == score(groups_[live.front()].readings))
            tied.push_back(g);
    std::size_t taken = tied.front();
    if (tied.size() > 1) {
        unsigned others = 0;
        for (const std::size_t g : tied)
            others |= groups_[g].readings;
        const auto cleanOne = std::find_if(tied.begin(), tied.end(),
                                           [&](std::size_t g) { return clean(groups_[g].readings, others); });
        if (cleanOne != tied.end())
            taken = *cleanOne;
    }
    return takes(groups_[taken]);
}

} // namespace tv::core
