#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "WorkerThread.h"

namespace talvane {
namespace {

// The stack the running thread was given, in bytes; 0 when the system does not tell.
std::size_t OwnStackSize() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

TEST(WorkerThreadTest, RunsItsBodyOnAnotherThreadWithTheStackItAsks) {
    std::thread::id ranOn;
    std::size_t stack = 0;
    {
        WorkerThread worker([&] {
            ranOn = std::this_thread::get_id();
            stack = OwnStackSize();
        });
    }  // joined here: what the body wrote is seen
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_GE(stack, WorkerThread::kStackSize);
    EXPECT_LT(stack, 2 * WorkerThread::kStackSize);  // far below glibc's default of 8 MiB
}

TEST(WorkerThreadTest, MovedWorkersAreEachJoinedOnce) {
    std::vector<int> done(8, 0);
    {
        std::vector<WorkerThread> workers;
        for (std::size_t i = 0; i < done.size(); ++i) workers.emplace_back([&done, i] { done[i] += 1; });
        WorkerThread last = std::move(workers.back());
        workers.pop_back();
        last.Join();
        EXPECT_EQ(done.back(), 1);
        last.Join();  // joined already: nothing
    }
    EXPECT_EQ(done, std::vector<int>(8, 1));
}

}  // namespace
}  // namespace talvane
