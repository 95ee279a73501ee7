// Pads in the window backend, on the window library's virtual pads: keys in
// menus and in a game, players by order of connection, a pulled-out pad
// releasing its keys, text entry left to the keyboard, --no-pads.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host.h"
#include "host/window/sdl_pads.h"
#include "host/pad_map.h"

namespace {

using host::detail::Options;

std::vector<uint8_t> g_bytes;  // what the keyboard sent while the recorder was installed
void recorder() {
  g_bytes.push_back(host::keyboard_port());
  host::bios_keyboard_handler();
}

class SdlPads : public ::testing::Test {
 protected:
  void SetUp() override {
    // keyboard.dat is read from the current directory: none here.
    char tmpl[] = "/tmp/gv_sdl_pads_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    host::detail::keyboard_reset();
    g_bytes.clear();
  }
  void open(bool no_pads = false) {
    Options o;
    o.no_pads = no_pads;
    host::detail::pads_open(o);
  }
  void TearDown() override {
    for (SDL_Joystick* j : pads_)
      if (j != nullptr) SDL_JoystickClose(j);
    host::detail::pads_close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    host::detail::keyboard_reset();
    EXPECT_EQ(chdir(cwd_), 0);
    rmdir(dir_.c_str());
  }
  // A new virtual pad; returns its number (1, 2, ...).
  int attach() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    d.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pads_.push_back(j);
    step();
    return static_cast<int>(pads_.size());
  }
  void detach(int n) {
    SDL_Joystick* j = pads_[n - 1];
    SDL_JoystickID id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    pads_[n - 1] = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); i++)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    step();
  }
  void button(int n, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pads_[n - 1], b, down ? 1 : 0);
    step();
  }
  void axis(int n, SDL_GameControllerAxis a, int value) {
    SDL_JoystickSetVirtualAxis(pads_[n - 1], a, static_cast<Sint16>(value));
    step();
  }
  // An input point of the window backend, then the frame the keys are due in.
  void step() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) host::detail::pads_event(e);
    host::detail::pads_update();
    host::wait_retrace();
    host::wait_retrace();
  }
  std::vector<uint16_t> codes() {
    std::vector<uint16_t> c;
    uint16_t k;
    while (host::key_queue_pop(&k)) c.push_back(k);
    return c;
  }
  std::vector<uint8_t> bytes() {
    std::vector<uint8_t> b = g_bytes;
    g_bytes.clear();
    return b;
  }
  std::string dir_;
  char cwd_[4096];
  std::vector<SDL_Joystick*> pads_;
};

using Codes = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

TEST_F(SdlPads, InMenusThePadGivesArrowsEnterEscapeAndTheAnswers) {
  open();
  attach();
  button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  axis(1, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  axis(1, SDL_CONTROLLER_AXIS_LEFTX, -9000);  // still inside the hysteresis: held
  axis(1, SDL_CONTROLLER_AXIS_LEFTX, 0);
  button(1, SDL_CONTROLLER_BUTTON_A, true);
  button(1, SDL_CONTROLLER_BUTTON_A, false);
  button(1, SDL_CONTROLLER_BUTTON_B, true);
  button(1, SDL_CONTROLLER_BUTTON_B, false);
  button(1, SDL_CONTROLLER_BUTTON_Y, true);
  button(1, SDL_CONTROLLER_BUTTON_Y, false);
  button(1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);  // no zoom key in menus
  button(1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  EXPECT_EQ(codes(), (Codes{0x5000, 0x4B00, 0x1C0D, 0x011B, 0x316E}));
}

TEST_F(SdlPads, ADirectionHeldInAMenuRepeatsAndInAGameDoesNot) {
  open();
  attach();
  button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);  // at frame f, then 2 frames a step
  for (int i = 0; i < 30; i++) step();               // 60 frames: repeats at f+35, +42, +49, +56
  button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  EXPECT_EQ(codes(), (Codes{0x5000, 0x5000, 0x5000, 0x5000, 0x5000}));
  host::set_keyboard_vector(recorder);
  button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  for (int i = 0; i < 30; i++) step();
  button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  EXPECT_EQ(bytes(), (Bytes{0xE0, 0x50, 0xE0, 0xD0}));
}

TEST_F(SdlPads, InAGameEachPadIsItsPlayerAndAPulledOutPadLetsGo) {
  open();
  attach();
  attach();
  host::set_keyboard_vector(recorder);  // a game starts
  button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(bytes(), (Bytes{0xE0, 0x48}));  // player 1's Up, from the arrow block
  axis(2, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  axis(2, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(bytes(), (Bytes{0x20, 0x2D}));  // player 2's D, then X: the diagonal
  detach(2);
  EXPECT_EQ(bytes(), (Bytes{0xAD, 0xA0}));  // released at once
  // A new pad takes the free player.
  attach();
  button(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(bytes(), (Bytes{0x1F}));
  // Player 1's special key is Space, player 2 has none; Start is Escape.
  button(3, SDL_CONTROLLER_BUTTON_X, true);
  button(1, SDL_CONTROLLER_BUTTON_X, true);
  button(3, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(bytes(), (Bytes{0x39, 0x01}));
  // The game ends while they are held: their keys are let go, and X does not
  // become the menus' o until pressed again.
  codes();  // what the game's keys left in the queue
  host::set_keyboard_vector(nullptr);
  step();
  EXPECT_EQ(codes(), Codes{});
  button(1, SDL_CONTROLLER_BUTTON_X, false);
  button(1, SDL_CONTROLLER_BUTTON_X, true);
  button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(codes(), (Codes{0x186F, 0x4800}));
}

TEST_F(SdlPads, KeyboardDatGivesThePlayersTheirKeys) {
  FILE* f = std::fopen("keyboard.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite("\x11\x1F\x1E\x20\x17\x25\x24\x26", 1, 8, f);
  std::fclose(f);
  open();
  attach();
  attach();
  host::set_keyboard_vector(recorder);
  button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  button(2, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(bytes(), (Bytes{0x20, 0x17}));
  std::remove("keyboard.dat");
}

TEST_F(SdlPads, TextEntryTakesOnlyEnterFromThePad) {
  open();
  attach();
  host::set_text_entry(true);
  for (auto b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_START,
                 SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_LEFT}) {
    button(1, b, true);
    button(1, b, false);
  }
  EXPECT_EQ(codes(), Codes{});
  button(1, SDL_CONTROLLER_BUTTON_A, true);
  button(1, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(codes(), (Codes{0x1C0D}));
  host::set_text_entry(false);
}

TEST_F(SdlPads, TheMappingFileOfTheDataDirectoryIsReadAndABadOneNamed) {
  struct Case {
    const char* text;
    bool complaint;
  };
  const Case cases[] = {
      {"this is not a mapping\n", true},
      {"03000000fefe00003412000001000000,Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,start:b6,"
       "dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,platform:Linux,\n",
       false},
  };
  for (const Case& c : cases) {
    FILE* f = std::fopen("gamecontrollerdb.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.text, f);
    std::fclose(f);
    testing::internal::CaptureStderr();
    open();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("gamecontrollerdb.txt holds no pad mapping") != std::string::npos,
              c.complaint)
        << c.text << err;
    if (!c.complaint) {
      char* mapping = SDL_GameControllerMappingForGUID(
          SDL_JoystickGetGUIDFromString("03000000fefe00003412000001000000"));
      ASSERT_NE(mapping, nullptr);
      EXPECT_NE(std::string(mapping).find("Test Pad"), std::string::npos) << mapping;
      SDL_free(mapping);
    }
    host::detail::pads_close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  std::remove("gamecontrollerdb.txt");
}

// A FIFO named gamecontrollerdb.txt would hold the window up before it
// opens, and a huge file would be read whole: both are named and ignored at
// once.
TEST_F(SdlPads, AMappingFileThatIsAFifoOrHugeIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("gamecontrollerdb.txt", 0644), 0);
  testing::internal::CaptureStderr();
  const auto t0 = std::chrono::steady_clock::now();
  open();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_NE(err.find("cannot read the pad mappings in gamecontrollerdb.txt (it is not a regular "
                     "file); they are ignored"),
            std::string::npos)
      << err;
  host::detail::pads_close();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  std::remove("gamecontrollerdb.txt");
  FILE* f = std::fopen("gamecontrollerdb.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(truncate("gamecontrollerdb.txt", off_t(3) << 30), 0);
  testing::internal::CaptureStderr();
  open();
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("more than the 16777216 of any file of its kind"), std::string::npos) << err;
  host::detail::pads_close();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  std::remove("gamecontrollerdb.txt");
}

// Which lines of the mapping file are mappings for this system.
TEST(PadMappingLines, TakesThisPlatformsMappingsOnly) {
  const std::string guid = "03000000fefe00003412000001000000";
  const std::string text = "# a comment\r\n\n" + guid + ",Pad A,a:b0,platform:Linux,\r\n" + guid +
                           ",Pad B,a:b0,platform:Windows,\n" + guid + ",Pad C,a:b0\n" +
                           "nothex,Pad D,a:b0\n" + guid + ",Pad E\n" + guid +
                           ",Pad F,a:b0,platform:Linuxish,\n" + std::string(5000, 'a') + "\n" +
                           guid + ",Pad G,a:b0,platform:Linux";
  const std::vector<std::string> want = {guid + ",Pad A,a:b0,platform:Linux,", guid + ",Pad C,a:b0",
                                         guid + ",Pad G,a:b0,platform:Linux"};
  EXPECT_EQ(host::detail::pad_mapping_lines(text, "Linux"), want);
}

TEST_F(SdlPads, NoPadsLeavesThemAlone) {
  open(true);
  attach();
  button(1, SDL_CONTROLLER_BUTTON_A, true);
  button(1, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(codes(), Codes{});
}

}  // namespace
