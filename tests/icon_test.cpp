// The window icon (roomCornerIcon): the corridor's corner in the game's colours.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel_words.h"
#include "platform/contract/picture.h"
#include "platform/display/icon.h"

TEST(RoomCornerIcon, ShowsTheRoomInItsColours) {
    std::vector<std::uint32_t> icon = roomCornerIcon();
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(ICON_SIZE) * ICON_SIZE);
    auto at = [&](int x, int y) { return icon[y * ICON_SIZE + x]; };
    const int mid = ICON_SIZE / 2;
    EXPECT_EQ(at(mid, 1), argb(DEFAULT_PALETTE[9]));               // ceiling
    EXPECT_EQ(at(mid, ICON_SIZE - 2), argb(DEFAULT_PALETTE[10]));  // floor
    EXPECT_EQ(at(mid, mid), argb(63));                             // corner line
    EXPECT_EQ(at(ICON_SIZE / 4, mid), argb(14));                   // wall
    EXPECT_EQ(at(ICON_SIZE * 3 / 4, mid), argb(14));               // wall
}
