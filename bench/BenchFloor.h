// A job timed beside its floors in the same run, round by round: each round
// runs the job and every floor once on the same data, the one that goes
// first turning from round to round (job then floor, floor then job; with
// more floors each takes the first place in turn), so that none of them
// always meets the caches or the load the others left. The benchmark's time
// is the job's (manual time: register it with UseManualTime()). Beside it
// stand, per floor, the floor's mean, the ratio of the sums and the lowest,
// median and highest ratio of a round, and the machine's load average; a
// line under the benchmark's row gives each round's ratio.
#pragma once

#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// A benchmark's own check: throws (and Rounds::run skips the benchmark with
// the message) unless `ok`.
inline void require(bool ok, const char *message)
{
    if (!ok)
        throw std::runtime_error(message);
}

namespace detail {
// Lines to print under the next benchmark row (BenchRun.h prints them).
inline std::vector<std::string> &notes()
{
    static std::vector<std::string> lines;
    return lines;
}

// The seconds of one run: its own answer when it returns them (what it
// prepared untimed left out), else the whole call.
template <class F>
double runSeconds(F &f)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F &>, double>)
        return f();
    else
        return secondsOf(f);
}

template <class F>
std::function<double()> timed(F &f)
{
    return [&f] { return runSeconds(f); };
}
} // namespace detail

// Runs `body` (a benchmark's set-up, its database made or its connection
// opened, and its loop); a throw from it skips the benchmark with its
// message and gives false.
template <class Body>
bool skipOnThrow(benchmark::State &state, Body &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

class Rounds
{
public:
    // `floors`: the counter prefix of each floor, in the order run() takes
    // them ("" for the first: floor_ms, ratio, ...; "raw_": raw_floor_ms, ...).
    explicit Rounds(benchmark::State &state, std::vector<std::string> floors = {""})
        : m_state(state), m_floors(std::move(floors)), m_floorSeconds(m_floors.size(), 0.0),
          m_ratios(m_floors.size())
    {
    }

    // One round: the job and each floor once, the first of them turning with
    // the round. A run that returns a double gives its own seconds; any other
    // is timed whole. A run that throws ends the round: the benchmark skips
    // with the message and run() returns false (leave the loop then).
    template <class Job, class... Floors>
    bool run(Job &&job, Floors &&...floors)
    {
        constexpr std::size_t n = 1 + sizeof...(Floors);
        if (n != 1 + m_floors.size())
            return fail("a round runs another number of floors than the benchmark named");
        const std::array<std::function<double()>, n> runs{detail::timed(job), detail::timed(floors)...};
        std::array<double, n> seconds{};
        const double load = loadAverage();
        try {
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = (std::size_t(m_rounds) + k) % n;
                seconds[i] = runs[i]();
            }
        } catch (const std::exception &e) {
            return fail(e.what());
        }
        m_state.SetIterationTime(seconds[0]);
        m_loadLow = std::min(m_loadLow, load);
        m_loadHigh = std::max(m_loadHigh, load);
        m_job += seconds[0];
        for (std::size_t f = 0; f + 1 < n; ++f) {
            m_floorSeconds[f] += seconds[f + 1];
            m_ratios[f].push_back(seconds[f + 1] > 0 ? seconds[0] / seconds[f + 1] : 0);
        }
        ++m_rounds;
        return true;
    }

    int rounds() const { return m_rounds; }

    // Runs `body` (the benchmark's set-up and its loop, which calls run()
    // and leaves the loop when it returns false), then reports; a throw from
    // it skips the benchmark with its message.
    template <class Body>
    void measure(Body &&body)
    {
        if (skipOnThrow(m_state, body))
            report();
    }

    // The counters and the line of each round's ratios; call after the loop.
    void report() const
    {
        if (m_rounds == 0)
            return;
        std::string line = "  job/floor by round";
        for (std::size_t f = 0; f < m_floors.size(); ++f) {
            std::vector<double> r = m_ratios[f];
            std::sort(r.begin(), r.end());
            const std::string &p = m_floors[f];
            m_state.counters[p + "floor_ms"] = 1000 * m_floorSeconds[f] / m_rounds;
            m_state.counters[p + "ratio"] = m_floorSeconds[f] > 0 ? m_job / m_floorSeconds[f] : 0;
            m_state.counters[p + "ratio_lo"] = r.front();
            m_state.counters[p + "ratio_med"] = r[r.size() / 2];
            m_state.counters[p + "ratio_hi"] = r.back();
            line += (f == 0 ? ": " : " | ") + (p.empty() ? std::string() : p + ": ") + ratioText(m_ratios[f], r);
        }
        m_state.counters["load_lo"] = m_loadLow;
        m_state.counters["load_hi"] = m_loadHigh;
        char load[64];
        std::snprintf(load, sizeof load, " | load %.2f-%.2f", m_loadLow, m_loadHigh);
        detail::notes().push_back(line + load);
    }

private:
    bool fail(const char *message)
    {
        m_state.SkipWithError(message);
        return false;
    }

    // Up to 30 rounds each ratio in turn, else its deciles; then the range.
    static std::string ratioText(const std::vector<double> &inTurn, const std::vector<double> &sorted)
    {
        std::string text;
        char buf[32];
        if (inTurn.size() <= 30) {
            for (double r : inTurn) {
                std::snprintf(buf, sizeof buf, "%.2f ", r);
                text += buf;
            }
        } else {
            text += "deciles ";
            for (int d = 1; d < 10; ++d) {
                std::snprintf(buf, sizeof buf, "%.2f ", sorted[sorted.size() * std::size_t(d) / 10]);
                text += buf;
            }
        }
        std::snprintf(buf, sizeof buf, "(%.2f-%.2f)", sorted.front(), sorted.back());
        return text + buf;
    }

    benchmark::State &m_state;
    std::vector<std::string> m_floors;
    std::vector<double> m_floorSeconds;
    std::vector<std::vector<double>> m_ratios;
    double m_job = 0;
    int m_rounds = 0;
    double m_loadLow = 1e9;
    double m_loadHigh = -1;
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
