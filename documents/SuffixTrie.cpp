/*
 * Stored texts are kept reversed, so finding which of them a text ends with becomes a walk down
 * from the root, last character first. Adding a text appends its unmatched part to the shared
 * label store and splits an edge where two texts part. Walking changes nothing in the trie:
 * progress and results live in the caller's Walk and Passed. A Walk begun before an add must not
 * be continued after it, since a split shortens the label that its position counts into.
 */
#include "documents/SuffixTrie.h"

#include <algorithm>

namespace tv::documents {

SuffixTrie::SuffixTrie() : nodes_(1) {}

// The push may move the whole vector, so references to nodes do not survive this call; add()
// therefore copies the label fields it needs beforehand.
int SuffixTrie::newNode(qsizetype labelAt, qsizetype labelLength, qsizetype depth)
{
    nodes_.push_back({labelAt, labelLength, depth, -1});
    return int(nodes_.size() - 1);
}

void SuffixTrie::add(QStringView text, int id)
{
    const qsizetype length = text.size();
    // The d-th character of the reversed text.
    auto at = [&](qsizetype d) { return text.at(length - 1 - d); };
    int node = 0;
    qsizetype d = 0;
    while (d < length) {
        const quint64 edge = key(node, at(d));
        const auto found = children_.constFind(edge);
        if (found == children_.cend()) {
            // The rest of the text becomes one edge.
            const qsizetype labelAt = qsizetype(arena_.size());
            // Skips the d characters already matched: for "abc" with d = 1 the label becomes "ba".
            arena_.insert(arena_.end(), text.rbegin() + d, text.rend());
            const int leaf = newNode(labelAt, length - d, length);
            children_.insert(edge, leaf);
            node = leaf;
            break;
        }
        const int child = found.value();
        const qsizetype labelAt = nodes_[size_t(child)].labelAt;
        const qsizetype labelLength = nodes_[size_t(child)].labelLength;
        qsizetype k = 1; // the first character matched by the key
        while (k < labelLength && d + k < length && arena_[size_t(labelAt + k)] == at(d + k))
            ++k;
        // With "xab" stored as the edge "bax", adding "cab" stops at k = 2: the middle node takes
        // "ba", the old child keeps "x", and the next round adds "c". The old child's depth stays
        // right, as its distance from the root is unchanged.
        if (k < labelLength) {
            // The text leaves the edge (or ends) inside it: the edge is split.
            const int middle = newNode(labelAt, k, nodes_[size_t(node)].depth + k);
            children_.insert(edge, middle);
            nodes_[size_t(child)].labelAt += k;
            nodes_[size_t(child)].labelLength -= k;
            children_.insert(key(middle, arena_[size_t(labelAt + k)]), child);
            node = middle;
        } else {
            node = child;
        }
        d += k;
    }
    // Ids are appended unsorted, so the caller's increasing order is what makes the binary
    // searches in walkBack valid.
    Node &end = nodes_[size_t(node)];
    if (end.ids < 0) {
        end.ids = int(ids_.size());
        ids_.emplace_back();
    }
    ids_[size_t(end.ids)].push_back(id);
}

void SuffixTrie::Passed::note(int id, qsizetype length, int from, int until)
{
    if (id >= from && id <= until && (first == 0 || id < first)) {
        first = id;
        firstLength = length;
    } else if (id > until && (above == 0 || id < above)) {
        above = id;
        aboveLength = length;
    }
}

void SuffixTrie::walkBack(Walk &walk, QStringView text, int from, int until, Passed &passed) const
{
    qsizetype rest = text.size(); // characters of `text` not yet walked, from its end back
    while (rest > 0 && !walk.dead) {
        if (walk.edge < 0) {
            const auto found = children_.constFind(key(walk.node, text.at(rest - 1)));
            if (found == children_.cend()) {
                walk.dead = true;
                return;
            }
            walk.edge = found.value();
            walk.along = 0;
        }
        const Node &edge = nodes_[size_t(walk.edge)];
        for (; walk.along < edge.labelLength && rest > 0; ++walk.along, --rest) {
            if (arena_[size_t(edge.labelAt + walk.along)] != text.at(rest - 1)) {
                walk.dead = true;
                return;
            }
        }
        // Edge and offset stay in the walk, so the next piece resumes inside this label.
        if (walk.along < edge.labelLength)
            return; // the text ends inside the edge
        walk.node = walk.edge;
        walk.edge = -1;
        walk.along = 0;
        if (edge.ids < 0)
            continue;
        // The ids ending here, ascending: the first from `from` on, the first above `until`.
        const std::vector<int> &here = ids_[size_t(edge.ids)];
        // For ids 3, 8, 12 and the range 5 to 9, this finds 8 and the search below finds 12.
        const auto inRange = std::lower_bound(here.begin(), here.end(), from);
        if (inRange != here.end() && *inRange <= until)
            passed.note(*inRange, edge.depth, from, until);
        const auto above = std::upper_bound(here.begin(), here.end(), until);
        if (above != here.end())
            passed.note(*above, edge.depth, from, until);
    }
}

} // namespace tv::documents
