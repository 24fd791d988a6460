// Text comparison of Filter, Sort and Find. Like the server's collation,
// comparisons ignore letter case and trailing blanks ("a " = "a", " " = "");
// unlike utf8mb4_general_ci they keep accents apart ("a" <> "á"). Ordering is
// Czech: accents decide only between otherwise equal texts, "č", "ř", "š",
// "ž" follow "c", "r", "s", "z", and "ch" follows "h". LIKE does not ignore
// trailing blanks; its wildcards are "%" and "*" (any run of characters).
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace tv::db {

// Simple case folding of one UTF-16 code unit.
char16_t foldChar(char16_t c);

// The text case-folded (code unit by code unit).
QString foldCase(QStringView text);

// The text without trailing blanks.
QStringView trimTrailingBlanks(QStringView text);

// Equality of the collation: case and trailing blanks ignored.
bool textEquals(QStringView a, QStringView b);

// A key whose plain code-unit order (QString operator<) is the collation's
// order; trailing blanks do not count.
QString collationKey(QStringView text);

// A LIKE pattern with "%" and "*" as wildcards, matched without regard to case.
class LikePattern
{
public:
    explicit LikePattern(QStringView pattern = {});
    bool matches(QStringView text) const;
    bool hasWildcard() const { return m_segments.size() > 1; }

private:
    // The folded literal runs between wildcards; a leading/trailing wildcard
    // gives an empty first/last segment.
    std::vector<QString> m_segments;
};

} // namespace tv::db
