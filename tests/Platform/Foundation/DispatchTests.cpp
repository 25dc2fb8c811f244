#include "Platform/Foundation/Dispatch.h"

#include "TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace DispatchTests {
namespace {

// Records on which thread it was destroyed: the last owner of whatever posted work captured.
class DestructionWitness {
public:
    DestructionWitness(std::mutex& mutex, std::vector<QThread*>& threads)
        : m_mutex(mutex)
        , m_threads(threads)
    {
    }
    ~DestructionWitness()
    {
        std::lock_guard lock(m_mutex);
        m_threads.push_back(QThread::currentThread());
    }
    DestructionWitness(const DestructionWitness&) = delete;
    DestructionWitness& operator=(const DestructionWitness&) = delete;

private:
    std::mutex& m_mutex;
    std::vector<QThread*>& m_threads;
};

TEST(Dispatch, WorkPostedFromAWorkerRunsAndIsDestroyedOnTheMainThread)
{
    // The posting thread drops its share of Qt's queued call a moment after posting; many posts give the
    // main thread many chances to finish first, which is when the work used to be destroyed on the worker.
    constexpr int postCount = 2000;
    std::mutex mutex;
    std::vector<QThread*> destroyedOn;
    std::atomic<int> ranOnMain = 0;
    std::thread worker([&] {
        for (int post = 0; post < postCount; ++post) {
            auto witness = std::make_shared<DestructionWitness>(mutex, destroyedOn);
            Dispatch::onMain([witness = std::move(witness), &ranOnMain] {
                if (Dispatch::isMainThread()) {
                    ++ranOnMain;
                }
            });
        }
    });
    ASSERT_TRUE(runMainQueueUntil([&] {
        std::lock_guard lock(mutex);
        return destroyedOn.size() == postCount;
    }));
    worker.join();

    EXPECT_EQ(ranOnMain, postCount);
    const auto onWorker = std::ranges::count_if(destroyedOn, [](QThread* thread) { return thread != qApp->thread(); });
    EXPECT_EQ(onWorker, 0) << "captured objects destroyed off the main thread";
}

// A receiver's waiting callbacks end with it, also when a copy of it lives on (a copied service must not
// keep the original's callbacks running against a destroyed object), and a copy's callbacks are its own.
TEST(Dispatch, ALifetimeWatchExpiresWithItsOwnerNotWithACopy)
{
    auto original = std::make_unique<Dispatch::Lifetime>();
    const Dispatch::Lifetime::Watch originalWatch = original->watch();
    const Dispatch::Lifetime copy = *original;
    Dispatch::Lifetime assigned;
    const Dispatch::Lifetime::Watch assignedWatch = assigned.watch();
    assigned = copy;

    original.reset();

    EXPECT_TRUE(originalWatch.expired());
    EXPECT_FALSE(copy.watch().expired());
    EXPECT_FALSE(assignedWatch.expired()) << "assignment keeps the receiver's own lifetime";
    EXPECT_NE(copy.watch().lock(), assigned.watch().lock());
}

} // namespace
} // namespace DispatchTests
