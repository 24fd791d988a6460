// Connection-string translation.
#include "platform/db/ConnectionString.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace tv::db {

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Option bits the layer never lets through: the driver's debug log (4),
// compression (2048) and automatic reconnect (4194304).
constexpr qulonglong kClearedOptions = 4 | 2048 | 4194304;

// Compares keywords without regard to case and returns the first match. A missing keyword and one
// with an empty value look the same to the caller: both give an empty string.
QString valueOf(const Pairs &pairs, const char *key)
{
    for (const auto &p : pairs)
        if (p.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

} // namespace

// Splits "K=V;K=V" (values may be {braced} and then hold ";").
Pairs connectionPairs(const QString &systemText)
{
    QString text = systemText.trimmed();
    // A lone "ODBC" is cleared as well, since the loop below would otherwise store it as a keyword
    // without a value.
    if (text.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive))
        text = text.mid(5);
    else if (text.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0)
        text.clear();
    Pairs pairs;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        const int semi = int(text.indexOf(QLatin1Char(';'), i));
        // In "A;B=1" the semicolon at 1 comes before the equals sign at 3, so "A" is stored with
        // an empty value and i moves to 2. Empty stretches such as ";;" add no pair.
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a keyword without a value
            const int end = semi < 0 ? n : semi;
            const QString key = text.mid(i, end - i).trimmed();
            if (!key.isEmpty())
                pairs.emplace_back(key, QString());
            i = end + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        QString value;
        // A braced value runs to its closing brace, so "K={a;b};X=1" gives K the value "{a;b}".
        // Text between the brace and the next semicolon is dropped; without a closing brace the
        // rest of the text becomes the value.
        if (j < n && text.at(j) == QLatin1Char('{')) {
            const int close = int(text.indexOf(QLatin1Char('}'), j));
            const int end = close < 0 ? n : close + 1;
            value = text.mid(j, end - j);
            j = end;
            const int next = int(text.indexOf(QLatin1Char(';'), j));
            j = next < 0 ? n : next;
        } else {
            const int next = int(text.indexOf(QLatin1Char(';'), j));
            const int end = next < 0 ? n : next;
            value = text.mid(j, end - j);
            j = end;
        }
        if (!key.isEmpty())
            pairs.emplace_back(key, value);
        // Both branches leave j on the semicolon or at n, so one step further starts the next
        // keyword or ends the loop.
        i = j + 1;
    }
    return pairs;
}

QString driverConnectionString(const QString &systemText)
{
    QStringList out;
    bool charset = false;
    // The pair is copied, which lets value be rewritten below while key keeps its spelling for the
    // output.
    for (auto [key, value] : connectionPairs(systemText)) {
        const QString k = key.toUpper();
        if ((k == QLatin1String("UID") || k == QLatin1String("PWD")
             || k == QLatin1String("USER") || k == QLatin1String("PASSWORD"))
            && value.trimmed().isEmpty())
            continue;
        // Dropping earlier occurrences keeps the result stable when it is passed through again;
        // otherwise each pass would append one more.
        if (k == QLatin1String("AUTO_RECONNECT"))
            continue; // set once, at the end
        if (k == QLatin1String("CHARSET")) {
            value = QStringLiteral("utf8mb4");
            charset = true;
        } else if (k == QLatin1String("OPTION") || k == QLatin1String("OPTIONS")) {
            bool ok = false;
            // Only a plain unsigned number is masked: 165932 holds bits 4 and 2048 and becomes
            // 163880. Any other text goes on unchanged.
            const qulonglong bits = value.trimmed().toULongLong(&ok);
            if (ok)
                value = QString::number(bits & ~kClearedOptions);
        }
        out << key + QLatin1Char('=') + value;
    }
    // Even an empty text therefore yields "CHARSET=utf8mb4;AUTO_RECONNECT=0".
    if (!charset)
        out << QStringLiteral("CHARSET=utf8mb4");
    // The driver takes the last keyword of a string over earlier ones and
    // over the data source.
    out << QStringLiteral("AUTO_RECONNECT=0");
    return out.join(QLatin1Char(';'));
}

QString describeConnection(const QString &systemText)
{
    const Pairs pairs = connectionPairs(systemText);
    QString dsn = valueOf(pairs, "DSN");
    // The server name stands in for the data source when DSN is missing or empty.
    if (dsn.isEmpty())
        dsn = valueOf(pairs, "SERVER");
    const QString db = valueOf(pairs, "DATABASE");
    if (db.isEmpty())
        return QStringLiteral("zdroj dat „%1“").arg(dsn);
    return QStringLiteral("databáze %1 (zdroj dat „%2“)").arg(db, dsn);
}

} // namespace tv::db
