// A job timed side by side with its floor in the same run: each round times
// the job, then the floor, on the same data. The benchmark's time is the
// job's (manual time); beside it stand the floor's mean, the ratio of the
// sums, the lowest and highest ratio of a round, and the machine's load
// average (1 minute) at the start and end of the rounds.
#pragma once

#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

namespace tv::bench {

// The 1-minute load average (/proc/loadavg); -1 when unreadable.
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double v = f.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? v : -1;
}

// Seconds that f() takes.
template <class F>
double secondsOf(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SideBySide
{
public:
    SideBySide() : m_loadBefore(loadAverage()) {}

    void add(double jobSeconds, double floorSeconds)
    {
        m_job += jobSeconds;
        m_floor += floorSeconds;
        ++m_rounds;
        if (floorSeconds > 0) {
            m_lowest = std::min(m_lowest, jobSeconds / floorSeconds);
            m_highest = std::max(m_highest, jobSeconds / floorSeconds);
        }
    }

    // Counters: floor_ms, ratio, ratio_lo, ratio_hi, load_start, load_end;
    // with a prefix for a second floor of the same rounds (the load once).
    void report(benchmark::State &state, const std::string &prefix = {}) const
    {
        if (m_rounds == 0 || m_floor <= 0)
            return;
        state.counters[prefix + "floor_ms"] = 1000 * m_floor / m_rounds;
        state.counters[prefix + "ratio"] = m_job / m_floor;
        state.counters[prefix + "ratio_lo"] = m_lowest;
        state.counters[prefix + "ratio_hi"] = m_highest;
        if (!prefix.empty())
            return;
        state.counters["load_start"] = m_loadBefore;
        state.counters["load_end"] = loadAverage();
    }

private:
    double m_loadBefore;
    double m_job = 0;
    double m_floor = 0;
    int m_rounds = 0;
    double m_lowest = std::numeric_limits<double>::max();
    double m_highest = 0;
};

// A text value for SQL read by the server's client: quoted, with its
// backslashes and quotes escaped; NULL for a null value.
inline QByteArray sqlLiteral(const QByteArray &value, bool isNull = false)
{
    if (isNull)
        return QByteArrayLiteral("NULL");
    QByteArray out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (const char c : value) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

} // namespace tv::bench
