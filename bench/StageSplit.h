// Where a job's time goes, stage by stage, beside the same stages of its
// floors: the seconds of each stage summed over the rounds, printed under
// the benchmark's row as each stage's mean per round (the job's, then each
// floor's, "-" where a floor has no such stage), the job's time beyond the
// last floor's and the ratio of the two, stage by stage; and a second line
// with that excess in each round, in the order of the rounds (a round far
// above the others shows the stage it lost its time in).
#pragma once

#include "bench/BenchFloor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace tv::bench {

class StageSplit
{
public:
    // `stages` in their order; `runs`: the job's name, then each floor's.
    StageSplit(std::vector<std::string> stages, std::vector<std::string> runs)
        : m_stages(std::move(stages)), m_runs(std::move(runs)),
          m_rounds(m_runs.size())
    {
    }

    size_t stages() const { return m_stages.size(); }

    // One round of run `run` (0 the job): the seconds of each stage.
    void add(size_t run, const std::vector<double> &seconds)
    {
        m_rounds[run].push_back(seconds);
        m_rounds[run].back().resize(m_stages.size(), 0.0);
    }

    // The line, after `rounds` rounds.
    std::string line(int rounds) const
    {
        std::string text = "  split ms (";
        for (size_t k = 0; k < m_runs.size(); ++k)
            text += (k ? " | " : "") + m_runs[k];
        text += ", mean of " + std::to_string(rounds) + " rounds):";
        std::string beyond = "; beyond " + m_runs.back() + ":";
        std::string ratio = "; job/" + m_runs.back() + ":";
        char buf[64];
        for (size_t i = 0; i < m_stages.size(); ++i) {
            text += std::string(i ? "," : "") + ' ' + m_stages[i] + ' ';
            for (size_t k = 0; k < m_runs.size(); ++k) {
                const double ms = 1000 * total(k, i) / rounds;
                std::snprintf(buf, sizeof buf, k == 0 || ms > 0 ? "%.0f" : "-", ms);
                text += (k ? "|" : "") + std::string(buf);
            }
            std::snprintf(buf, sizeof buf, "%s %s %+.0f", i ? "," : "", m_stages[i].c_str(),
                          1000 * (total(0, i) - total(m_runs.size() - 1, i)) / rounds);
            beyond += buf;
            const double floor = total(m_runs.size() - 1, i);
            if (floor > 0)
                std::snprintf(buf, sizeof buf, "%s %s %.2f", i ? "," : "", m_stages[i].c_str(), total(0, i) / floor);
            else
                std::snprintf(buf, sizeof buf, "%s %s -", i ? "," : "", m_stages[i].c_str());
            ratio += buf;
        }
        return text + beyond + ratio;
    }

    // The job's time beyond the last floor's in each round, stage by stage.
    std::string roundsLine() const
    {
        const auto &job = m_rounds.front();
        const auto &floor = m_rounds.back();
        const size_t rounds = std::min(job.size(), floor.size());
        std::string text = "  beyond " + m_runs.back() + " by round (ms):";
        char buf[32];
        for (size_t i = 0; i < m_stages.size(); ++i) {
            text += std::string(i ? "," : "") + ' ' + m_stages[i];
            for (size_t r = 0; r < rounds; ++r) {
                std::snprintf(buf, sizeof buf, " %+.0f", 1000 * (job[r][i] - floor[r][i]));
                text += buf;
            }
        }
        return text;
    }

    // Prints the line under the benchmark's row (after at least one round),
    // and `how`, where given, after it (how the floors connect).
    void note(int rounds, const std::string &how = {}) const
    {
        if (rounds > 0) {
            detail::notes().push_back(line(rounds));
            detail::notes().push_back(roundsLine());
            if (!how.empty())
                detail::notes().push_back("  " + how);
        }
    }

private:
    // The seconds of stage `stage` of run `run`, summed over its rounds.
    double total(size_t run, size_t stage) const
    {
        double sum = 0;
        for (const std::vector<double> &round : m_rounds[run])
            sum += round[stage];
        return sum;
    }

    std::vector<std::string> m_stages;
    std::vector<std::string> m_runs;
    std::vector<std::vector<std::vector<double>>> m_rounds; // by run, by round, by stage
};

// The moments a run passes its stages: mark(i) when stage i begins (the
// one before it ends); the first begins when the clock is made.
class StageMarks
{
public:
    using Clock = std::chrono::steady_clock;

    explicit StageMarks(size_t stages) : m_marks(stages, Clock::now()) {}

    void mark(size_t stage) { m_marks[stage] = Clock::now(); }

    // The seconds of each stage (marked in their order), the last ending now.
    std::vector<double> seconds() const
    {
        const std::vector<Clock::time_point> &at = m_marks;
        std::vector<double> s(at.size());
        const Clock::time_point end = Clock::now();
        for (size_t i = 0; i < at.size(); ++i)
            s[i] = std::chrono::duration<double>((i + 1 < at.size() ? at[i + 1] : end) - at[i]).count();
        return s;
    }

private:
    std::vector<Clock::time_point> m_marks;
};

} // namespace tv::bench
