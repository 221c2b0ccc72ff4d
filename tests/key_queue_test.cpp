// The window's key buffer: the order kept, a full ring refusing, wrapping round.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "platform/input/key_queue.h"

TEST(KeyQueue, KeepsTheOrderAndRefusesWhenFull) {
    KeyQueue queue;
    for (std::size_t i = 0; i < KEY_QUEUE_CAPACITY; ++i)
        ASSERT_TRUE(queue.push({KeyEvent::character(static_cast<std::uint8_t>(i + 1)), {}}));
    EXPECT_FALSE(queue.push({KeyEvent::character('z'), {}}));
    EXPECT_EQ(queue.size(), KEY_QUEUE_CAPACITY);
    for (std::size_t i = 0; i < KEY_QUEUE_CAPACITY / 2; ++i) EXPECT_EQ(queue.pop()->key.code, i + 1);
    // Wrapping round the ring keeps the order.
    for (std::size_t i = 0; i < KEY_QUEUE_CAPACITY / 2; ++i)
        ASSERT_TRUE(queue.push({KeyEvent::character(static_cast<std::uint8_t>(100 + i)), {}}));
    for (std::size_t i = KEY_QUEUE_CAPACITY / 2; i < KEY_QUEUE_CAPACITY; ++i)
        EXPECT_EQ(queue.pop()->key.code, i + 1);
    for (std::size_t i = 0; i < KEY_QUEUE_CAPACITY / 2; ++i) EXPECT_EQ(queue.pop()->key.code, 100 + i);
    EXPECT_FALSE(queue.pop());
    EXPECT_TRUE(queue.empty());
}
