// The caller limits as the server keeps them in memory: what a full table drops, how an
// account's wait grows, how many hashes callers may start. Through the server process they
// are tried in limits_test.cpp; a table of 65 536 addresses is filled here.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sessions/CallerLimits.h"

using namespace kv::server;
using std::chrono::seconds;

// An address over its limit stays over it however many other addresses fail after it: a full
// table makes room with addresses under their limit, and when there are none it counts no
// more new ones rather than forget a blocked one.
TEST(CallerLimits, AFullTableNeverUnlocksAnAddressOverItsLimit) {
    AttemptLimiter limiter(3, seconds(600), 16);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(limiter.failed("10.0.0.1"));
    ASSERT_TRUE(limiter.blocked("10.0.0.1"));
    for (int i = 0; i < 4100; ++i)
        limiter.failed("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    EXPECT_TRUE(limiter.blocked("10.0.0.1"));
    EXPECT_LE(limiter.size(), 16u);

    // Every place held by a blocked address: a new one is not counted, and `take` refuses it.
    AttemptLimiter full(1, seconds(600), 4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(full.failed("10.2.0." + std::to_string(i)));
    EXPECT_FALSE(full.failed("10.3.0.1"));
    EXPECT_TRUE(full.take("10.3.0.1").has_value());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(full.blocked("10.2.0." + std::to_string(i)));
}

TEST(CallerLimits, TakeCountsUpToTheLimitAndClearForgets) {
    AttemptLimiter limiter(2, seconds(3600));
    EXPECT_FALSE(limiter.take("a"));
    EXPECT_FALSE(limiter.take("a"));
    const auto wait = limiter.take("a");
    ASSERT_TRUE(wait);
    EXPECT_GT(*wait, seconds(3500));
    EXPECT_FALSE(limiter.take("b"));
    limiter.clear("a");
    EXPECT_FALSE(limiter.take("a"));
}

TEST(CallerLimits, AnAccountWaitsAfterFiveFailuresDoublingUpToThirtySeconds) {
    AccountDelay delay;
    const std::chrono::milliseconds expected[] = {
        std::chrono::milliseconds(0),     std::chrono::milliseconds(0),
        std::chrono::milliseconds(0),     std::chrono::milliseconds(0),
        std::chrono::milliseconds(0),     std::chrono::milliseconds(1000),
        std::chrono::milliseconds(2000),  std::chrono::milliseconds(4000),
        std::chrono::milliseconds(8000),  std::chrono::milliseconds(16000),
        std::chrono::milliseconds(30000), std::chrono::milliseconds(30000)};
    for (std::size_t failures = 0; failures < std::size(expected); ++failures) {
        EXPECT_EQ(delay.delay("DEMO"), expected[failures]) << failures << " failures";
        delay.failed("DEMO");
    }
    for (int i = 0; i < 100; ++i)
        delay.failed("DEMO");
    EXPECT_EQ(delay.delay("DEMO"), std::chrono::milliseconds(30000));
    EXPECT_EQ(delay.delay("SAHIN"), std::chrono::milliseconds(0));
    delay.succeeded("DEMO");
    EXPECT_EQ(delay.delay("DEMO"), std::chrono::milliseconds(0));
}

// At most `running` hold a slot at once, `waiting` more wait for one, the rest are refused.
TEST(CallerLimits, TheHashGateLetsAFewRunAndAFewWait) {
    HashGate gate(2, 1);
    std::atomic<int> inside{0}, most{0}, refused{0}, asked{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] {
            ++asked;
            const HashGate::Slot slot = gate.enter();
            if (!slot) {
                ++refused;
                return;
            }
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // The slot is held until every caller has asked for one.
            while (asked < 8)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            --inside;
        });
    }
    for (auto& t : callers)
        t.join();
    EXPECT_LE(most.load(), 2);
    EXPECT_EQ(refused.load(), 5);
    // Once free, it lets callers in again.
    EXPECT_TRUE(gate.enter());
}
