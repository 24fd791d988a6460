// Which of many stored texts a text ends with: a trie of the reversed texts
// whose single-child chains are one edge each, so that a long text costs a
// node or two and its characters once, never a node per character. A walk
// can stop and go on: a text read in pieces, its end first, is walked once.
#pragma once

#include <QHash>
#include <QStringView>

#include <utility>
#include <vector>

namespace tv::documents {

class SuffixTrie {
public:
    SuffixTrie();

    // Stores `text` (not empty) under `id`; ids come in increasing order, and
    // one text may come again under a later id.
    void add(QStringView text, int id);

    // A place reached by walking a text backwards from the root: at a node,
    // or `along` characters into the edge down to node `edge`; dead once a
    // character left the trie.
    struct Walk {
        int node = 0;
        int edge = -1;
        qsizetype along = 0;
        bool dead = false;
    };

    // The stored texts whose whole length a walk has passed (the text walked
    // ends with them): the smallest id in [from, until] and the smallest
    // above until, each with the length of its text; id 0 for none.
    struct Passed {
        int first = 0;
        qsizetype firstLength = 0;
        int above = 0;
        qsizetype aboveLength = 0;

        // Notes the text `id` of `length`.
        void note(int id, qsizetype length, int from, int until);
    };

    // Walks `text` backwards, its last character first, on from `walk` (the
    // text walked before follows `text`), and notes in `passed` the stored
    // texts it passes. The work grows with the characters walked, which end
    // where the trie does.
    void walkBack(Walk &walk, QStringView text, int from, int until, Passed &passed) const;

private:
    struct Node {
        qsizetype labelAt = 0;     // the edge into the node: labelLength characters of arena_
        qsizetype labelLength = 0;
        qsizetype depth = 0;       // characters from the root
        int ids = -1;              // where in ids_ the ids of the texts ending here are, -1 none
    };

    static quint64 key(int node, QChar c) { return (quint64(quint32(node)) << 16) | c.unicode(); }
    int newNode(qsizetype labelAt, qsizetype labelLength, qsizetype depth);

    std::vector<Node> nodes_;            // node 0 is the root
    QHash<quint64, int> children_;       // (node, first character of the edge) -> child
    std::vector<QChar> arena_;           // the edge labels, reversed texts
    std::vector<std::vector<int>> ids_;  // ascending ids per node that ends a text
};

} // namespace tv::documents
