// Finds which of many texts occur in a text, in one pass over it
// (Aho-Corasick over UTF-16 code units).
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tv::documents {

class MultiMatcher {
public:
    // Patterns are matched as given (fold the case before when needed);
    // empty patterns never match. Pattern i has id i.
    explicit MultiMatcher(const QStringList &patterns);

    // Calls found(id) for every pattern that occurs in `text`, once per
    // occurrence.
    template <typename Found>
    void scan(QStringView text, Found &&found) const
    {
        int state = 0;
        for (QChar ch : text) {
            state = step(state, ch.unicode());
            for (int n = state; n > 0; n = nodes_[n].outLink)
                if (nodes_[n].pattern >= 0)
                    found(nodes_[n].pattern);
        }
    }

private:
    struct Node {
        std::vector<std::pair<char16_t, int>> next;
        int fail = 0;
        int pattern = -1; // the pattern ending here
        int outLink = 0;  // the nearest node on the fail chain that ends a pattern (0 none)
    };
    int child(int node, char16_t c) const;
    int step(int state, char16_t c) const;

    std::vector<Node> nodes_;
    std::vector<int> rootNext_; // dense children of the root
};

} // namespace tv::documents
