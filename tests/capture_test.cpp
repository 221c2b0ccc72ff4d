// The capturing layer between the game and the scripted layer: every changed picture to the
// capture at the clock's time, every call passed on.
#if VORNHAM_CAPTURE

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "gif_reader.h"
#include "platform/images/gif_capture.h"
#include "platform/run/capture_platform.h"
#include "test_platforms.h"

namespace {

using std::chrono::milliseconds;

// A host that counts the pictures it is shown.
class CountingHost final : public NullPlatform {
public:
    void present(const Picture&) override { ++presents; }
    int presents = 0;
};

Picture withPixel(int x, int y, Attribute a) {
    Picture p;
    p.at(x, y) = a;
    return p;
}

}  // namespace

TEST(CapturingPlatform, HandsEveryChangedPictureOnWithTheClocksTime) {
    CountingHost host;
    std::string out;
    GifCapture gif([&out](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    milliseconds now{0};
    CapturingPlatform capturing(host, gif, [&] { return now; });
    capturing.present(withPixel(0, 0, 1));
    now = milliseconds(300);
    capturing.present(withPixel(0, 0, 1));  // the same: no new frame
    now = milliseconds(500);
    capturing.present(withPixel(5, 5, 2));
    now = milliseconds(1200);
    EXPECT_EQ(capturing.finish(), "");
    EXPECT_EQ(host.presents, 3) << "every picture goes on to the host";
    DecodedGif d = decodeGif(out);
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].delay, 50);
    EXPECT_EQ(d.frames[1].delay, 70);
}

#endif  // VORNHAM_CAPTURE
