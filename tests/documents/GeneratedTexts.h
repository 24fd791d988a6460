// Texts put together at random from pieces, for the tests that compare a
// one-pass transform with its literal reading.
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tv::documents::test {

// Fewer than `most` pieces of `pieces`, chosen by `random`.
inline QString generated(QRandomGenerator &random, const QStringList &pieces, int most)
{
    QString text;
    const int count = int(random.bounded(most));
    for (int k = 0; k < count; ++k)
        text += pieces.at(qsizetype(random.bounded(int(pieces.size()))));
    return text;
}

} // namespace tv::documents::test
