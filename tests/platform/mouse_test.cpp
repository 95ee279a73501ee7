// The mouse layer: driver coordinates, the frame clamp, button bits, and 0
// everywhere without a pointing device.
#include <gtest/gtest.h>

#include "host/backend.h"
#include "host/host.h"
#include "platform/zor_mous.h"

namespace {

class Mouse : public ::testing::Test {
 protected:
  void TearDown() override {
    host::detail::set_mouse_state(0, 0, 0);
    host::detail::set_mouse_present(false);
    INITMOUSE();
  }
};

TEST_F(Mouse, WithoutADeviceEverythingIsZero) {
  host::detail::set_mouse_present(false);
  host::detail::set_mouse_state(300, 100, 3);
  EXPECT_EQ(INITMOUSE(), 0);
  SETMOUSEFRAME(10, 10, 20, 20);
  EXPECT_EQ(GETMOUSEX(), 0);
  EXPECT_EQ(GETMOUSEY(), 0);
  EXPECT_EQ(GETMOUSEB(), 0);
  // A device appearing later is not seen until the next reset, and the frame
  // set while there was none did nothing.
  host::detail::set_mouse_present(true);
  EXPECT_EQ(GETMOUSEB(), 0);
  EXPECT_EQ(INITMOUSE(), 3);
  host::detail::set_mouse_state(300, 100, 3);
  EXPECT_EQ(GETMOUSEX(), 300);
  EXPECT_EQ(GETMOUSEY(), 100);
  EXPECT_EQ(GETMOUSEB(), 3);  // both buttons: the menus act on 1 and 2 only
}

TEST_F(Mouse, FrameClampsThePosition) {
  host::detail::set_mouse_present(true);
  ASSERT_EQ(INITMOUSE(), 3);
  struct Case {
    int16_t x, y;
    uint16_t want_x, want_y;
  } editor[] = {{639, 199, 638, 179}, {0, 0, 0, 0}, {400, 180, 400, 179}, {637, 5, 637, 5}};
  SETMOUSEFRAME(0, 0, 638, 179);
  for (auto c : editor) {
    host::detail::set_mouse_state(c.x, c.y, 1);
    EXPECT_EQ(GETMOUSEX(), c.want_x) << c.x;
    EXPECT_EQ(GETMOUSEX() / 2, c.want_x / 2);
    EXPECT_EQ(GETMOUSEY(), c.want_y) << c.y;
    EXPECT_EQ(GETMOUSEB(), 1);
  }
  host::detail::set_mouse_state(639, 199, 0);
  EXPECT_EQ(GETMOUSEX() / 2, 319);  // far right: pixel column 319
  // Ends given the wrong way round are taken as a range all the same.
  SETMOUSEFRAME(200, 150, 100, 50);
  host::detail::set_mouse_state(0, 199, 0);
  EXPECT_EQ(GETMOUSEX(), 100);
  EXPECT_EQ(GETMOUSEY(), 150);
  // A reset gives the whole screen back.
  INITMOUSE();
  EXPECT_EQ(GETMOUSEX(), 0);
  EXPECT_EQ(GETMOUSEY(), 199);
}

}  // namespace
