/*
 * Builds a trie of the patterns, then links each node to the longest proper suffix of its text
 * that is also in the trie. scan() feeds one character at a time to step() and follows the outLink
 * chain of the state reached to report the patterns ending there. The constructor does all the
 * changes, so scanning only reads.
 */
#include "documents/MultiMatcher.h"

#include <QStringList>

#include <deque>

namespace tv::documents {

MultiMatcher::MultiMatcher(const QStringList &patterns) : nodes_(1), rootNext_(0x10000, 0)
{
    for (int id = 0; id < patterns.size(); ++id) {
        const QString &p = patterns.at(id);
        if (p.isEmpty())
            continue;
        int node = 0;
        for (QChar ch : p) {
            const char16_t c = ch.unicode();
            int next = child(node, c);
            if (next <= 0) {
                next = int(nodes_.size());
                nodes_.emplace_back();
                if (node == 0)
                    rootNext_[c] = next;
                else
                    nodes_[node].next.emplace_back(c, next);
            }
            node = next;
        }
        if (nodes_[node].pattern < 0)
            nodes_[node].pattern = id;
        else {
            // The same text twice: chain the later id behind the first.
            const int extra = int(nodes_.size());
            nodes_.emplace_back();
            nodes_[extra].pattern = id;
            nodes_[extra].outLink = nodes_[node].outLink;
            // The -1 also lets the pass below tell duplicates from suffix links in an outLink
            // chain.
            nodes_[extra].fail = -1; // not a trie node
            nodes_[node].outLink = extra;
        }
    }
    // Fail links breadth first.
    std::deque<int> queue;
    for (int c = 0; c < 0x10000; ++c)
        if (rootNext_[c] > 0) {
            nodes_[rootNext_[c]].fail = 0;
            queue.push_back(rootNext_[c]);
        }
    // Shorter nodes come first, so a node's fail target already has its final links. With "he" and
    // "she", the node of "she" fails to that of "he", and scanning "she" reports both.
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (const auto &[c, next] : nodes_[node].next) {
            int f = nodes_[node].fail;
            while (f > 0 && child(f, c) <= 0)
                f = nodes_[f].fail;
            const int target = child(f, c);
            nodes_[next].fail = target > 0 && target != next ? target : 0;
            const int fn = nodes_[next].fail;
            // The output chain: duplicates of this node first, then the fail target's.
            int tail = next;
            while (nodes_[tail].outLink > 0 && nodes_[nodes_[tail].outLink].fail == -1)
                tail = nodes_[tail].outLink;
            nodes_[tail].outLink = nodes_[fn].pattern >= 0 ? fn : nodes_[fn].outLink;
            queue.push_back(next);
        }
    }
}

// A missing child is 0 at the root but -1 elsewhere, so callers test for > 0.
int MultiMatcher::child(int node, char16_t c) const
{
    if (node == 0)
        return rootNext_[c];
    for (const auto &[k, next] : nodes_[node].next)
        if (k == c)
            return next;
    return -1;
}

int MultiMatcher::step(int state, char16_t c) const
{
    for (;;) {
        const int next = child(state, c);
        if (next > 0)
            return next;
        if (state == 0)
            return 0;
        // Falls back to a shorter suffix; this ends because each fail link leads nearer to the
        // root.
        state = nodes_[state].fail;
    }
}

} // namespace tv::documents
