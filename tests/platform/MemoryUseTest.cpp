// How the program keeps its memory (as main() sets it): freed blocks below a
// live one stay until the free memory is returned, and then go back to the
// system; the idle hook returns it once much was freed, below the heap's top
// or at it, not before.
#include "platform/MemoryUse.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

using tv::test::residentBytes;

// How a block's pages come into memory: written, or mapped in as room about
// to be filled (populateForWrite).
enum class Fill { Written, Mapped };

// `count` blocks of `mb` MB, every page in memory, and a live block above them.
struct Blocks {
    std::vector<std::unique_ptr<char[]>> freed;
    std::unique_ptr<char[]> live;

    Blocks(int count, std::size_t mb, Fill fill = Fill::Written)
    {
        for (int i = 0; i < count; ++i) {
            freed.emplace_back(new char[mb * kMB]);
            if (fill == Fill::Written)
                std::memset(freed.back().get(), 1, mb * kMB);
            else
                tv::memory::populateForWrite(freed.back().get(), mb * kMB);
        }
        live.reset(new char[kMB]);
        std::memset(live.get(), 2, kMB);
    }
    bool liveAbove() const
    {
        for (const auto &b : freed)
            if (reinterpret_cast<std::uintptr_t>(b.get()) > reinterpret_cast<std::uintptr_t>(live.get()))
                return false;
        return true;
    }
};

// One turn of the event loop that waits for more.
void idle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(MemoryUse, FreedBlocksGoBackWhenReturned)
{
    tv::memory::keepLargeBlocksInHeap();
    for (const Fill fill : {Fill::Written, Fill::Mapped}) {
        SCOPED_TRACE(fill == Fill::Written ? "written" : "mapped in as room to fill");
        tv::memory::returnFreeMemory();
        const qint64 before = residentBytes();
        ASSERT_GT(before, 0);
        Blocks blocks(16, 40, fill);
        ASSERT_TRUE(blocks.liveAbove());
        blocks.freed.clear();
        // Below a live block nothing goes back by itself ...
        EXPECT_GT(residentBytes(), before + qint64(600 * kMB));
        tv::memory::returnFreeMemory();
        // ... and all of it when returned; what is in use stays.
        EXPECT_LT(residentBytes(), before + qint64(16 * kMB));
        EXPECT_EQ(blocks.live[kMB - 1], 2);
    }
}

TEST(MemoryUse, IdleReturnsMuchFreedMemoryOnly)
{
    tv::memory::keepLargeBlocksInHeap();
    tv::memory::returnFreeMemoryWhenIdle();
    tv::memory::returnFreeMemory();
    const qint64 before = residentBytes();
    Blocks blocks(4, 40);
    ASSERT_TRUE(blocks.liveAbove());

    // 40 MB freed: below the bound, kept for the next work.
    blocks.freed.pop_back();
    idle();
    EXPECT_GT(residentBytes(), before + qint64(150 * kMB));

    // 160 MB freed: beyond it, given back when the loop waits.
    blocks.freed.clear();
    idle();
    EXPECT_LT(residentBytes(), before + qint64(16 * kMB));
    EXPECT_EQ(blocks.live[0], 2);
}

TEST(MemoryUse, IdleReturnsMuchFreedAtTheTop)
{
    tv::memory::keepLargeBlocksInHeap();
    tv::memory::returnFreeMemoryWhenIdle();
    tv::memory::returnFreeMemory();
    const qint64 before = residentBytes();

    // 40 MB freed at the heap's top (nothing live above it): kept.
    {
        std::unique_ptr<char[]> block(new char[40 * kMB]);
        std::memset(block.get(), 1, 40 * kMB);
    }
    idle();
    EXPECT_GT(residentBytes(), before + qint64(30 * kMB));

    // 150 MB: given back when the loop waits.
    {
        std::unique_ptr<char[]> block(new char[150 * kMB]);
        std::memset(block.get(), 1, 150 * kMB);
    }
    idle();
    EXPECT_LT(residentBytes(), before + qint64(16 * kMB));
}

// Room about to be filled is mapped in whole pages inside the range given,
// at once: the memory grows by the range, and what the block held before,
// in the pages it shares with its neighbours and inside, stays as written.
TEST(MemoryUse, PopulatedRoomIsMappedAndKeepsItsBytes)
{
    tv::memory::keepLargeBlocksInHeap();
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    struct Case {
        const char *name;
        std::size_t offset; // from the block's start
        std::size_t bytes;
        bool grows;         // whether the resident memory must grow by about `bytes`
    };
    const Case cases[] = {
        {"a range on page bounds", 0, 32 * kMB, true},
        {"a range starting and ending inside pages", 3 * page + 17, 32 * kMB - 5 * page - 40, true},
        {"less than a page", 101, page / 2, false},
        {"nothing", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tv::memory::returnFreeMemory();
        std::unique_ptr<char[]> block(new char[40 * kMB]);
        char *room = block.get() + c.offset;
        // Bytes written before: at the range's edges and in its middle.
        const std::size_t marks[] = {c.offset, c.offset + c.bytes / 2, c.offset + c.bytes, 40 * kMB - 1};
        for (const std::size_t at : marks)
            block[at] = 7;
        if (c.offset > 0)
            block[c.offset - 1] = 8;
        const qint64 before = residentBytes();
        tv::memory::populateForWrite(room, c.bytes);
        if (c.grows)
            EXPECT_GT(residentBytes(), before + qint64(c.bytes) - qint64(4 * page));
        for (const std::size_t at : marks)
            EXPECT_EQ(block[at], 7) << "at " << at;
        if (c.offset > 0)
            EXPECT_EQ(block[c.offset - 1], 8);
    }
    tv::memory::populateForWrite(nullptr, kMB); // nothing to map
}
