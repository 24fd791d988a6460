// The waits for the cluster that connections make while it lives (the
// layer's hook), in their order; by default with this server taken for a
// cluster node, where a wait waits for nothing: for the tests of what
// reads causally.
#pragma once

#include "platform/db/CausalReads.h"
#include "platform/db/ClusterNode.h"

#include <mutex>
#include <utility>
#include <vector>

namespace tv::test {

class CausalWaitsSeen
{
public:
    enum class Server { TakenForANode, AsItIs };

    explicit CausalWaitsSeen(Server server = Server::TakenForANode) : m_taken(server == Server::TakenForANode)
    {
        if (m_taken)
            db::odbc::takeEveryServerForClusterNode(true);
        db::setCausalWaitHook([this](db::CausalWait w) {
            std::lock_guard lock(m_mutex);
            m_waits.push_back(w);
        });
    }
    ~CausalWaitsSeen()
    {
        db::setCausalWaitHook({});
        if (m_taken)
            db::odbc::takeEveryServerForClusterNode(false);
    }
    CausalWaitsSeen(const CausalWaitsSeen &) = delete;
    CausalWaitsSeen &operator=(const CausalWaitsSeen &) = delete;

    // The waits since the last take.
    std::vector<db::CausalWait> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_waits, {});
    }

private:
    bool m_taken;
    std::mutex m_mutex;
    std::vector<db::CausalWait> m_waits;
};

} // namespace tv::test
