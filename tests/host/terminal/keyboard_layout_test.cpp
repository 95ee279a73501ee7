// The layouts a terminal's characters are typed on: each table, made from the
// layout's own definition, puts the characters on their physical keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gvtest.h"
#include "host/terminal/keyboard_layout.h"

namespace {

using host::detail::layout_table_key;

TEST(KeyboardLayout, TablesPutCharactersOnTheirPhysicalKeys) {
  struct {
    const char* layout;
    const char* variant;
    uint8_t ch;  // code page 850
    uint8_t key;
    int level;
  } cases[] = {
      {"us", "", 'q', 0x10, 0},    {"us", "", '@', 0x03, 1},   {"gb", "", 0x9c, 0x04, 1},
      {"gb", "", '#', 0x2B, 0},    {"gb", "", '"', 0x03, 1},   {"fr", "", 'z', 0x11, 0},
      {"fr", "", 'q', 0x1E, 0},    {"fr", "", 'a', 0x10, 0},   {"fr", "", 'm', 0x27, 0},
      {"fr", "", 0x82, 0x03, 0},   {"fr", "", '2', 0x03, 1},   {"fr", "", '@', 0x0B, 2},
      {"fr", "oss", 'w', 0x2C, 0}, {"be", "", 0xf5, 0x07, 0},  {"be", "", 'a', 0x10, 0},
      {"de", "", 'z', 0x15, 0},    {"de", "", 'y', 0x2C, 0},   {"de", "", 0x81, 0x1A, 0},
      {"ch", "", 0x81, 0x1A, 0},   {"ch", "de", 'z', 0x15, 0}, {"ch", "fr", 0x8a, 0x1A, 0},
      {"ch", "fr", 0x82, 0x27, 0}, {"es", "", 0xa4, 0x27, 0},  {"it", "", 0x95, 0x27, 0},
      {"it", "", 0x8a, 0x1A, 0},
  };
  for (const auto& c : cases) {
    uint8_t key = 0;
    int level = -1;
    ASSERT_TRUE(layout_table_key(c.layout, c.variant, c.ch, &key, &level))
        << c.layout << "(" << c.variant << ") " << int(c.ch);
    EXPECT_EQ(key, c.key) << c.layout << "(" << c.variant << ") " << int(c.ch);
    EXPECT_EQ(level, c.level) << c.layout << "(" << c.variant << ") " << int(c.ch);
  }
  uint8_t key;
  int level;
  EXPECT_FALSE(layout_table_key("xx", "", 'a', &key, &level)) << "no such layout";
  EXPECT_FALSE(layout_table_key("fr", "bepo", 'a', &key, &level)) << "no table for that variant";
  EXPECT_FALSE(layout_table_key("us", "", 0x82, &key, &level)) << "no é on a US keyboard";
}

// The layout comes from XKBLAYOUT (then the system's files); a character
// becomes the presses of its key, Shift and AltGr as the layout needs.
TEST(KeyboardLayout, CharactersBecomeThePressesOfTheLayoutsKeys) {
  unsetenv("DISPLAY");
  setenv("XKBLAYOUT", "fr", 1);
  setenv("XKBVARIANT", "", 1);
  host::detail::keyboard_layout_init();
  EXPECT_EQ(host::detail::keyboard_layout_source(), host::detail::LayoutSource::Table);
  EXPECT_EQ(host::detail::keyboard_layout_name(), "fr");
  std::vector<host::detail::ScriptEvent> ev;
  host::detail::layout_keys_for_char('z', &ev);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].key, 0x11);
  EXPECT_TRUE(ev[0].down);
  EXPECT_EQ(ev[0].ch, 'z');
  ev.clear();
  host::detail::layout_keys_for_char('1', &ev);  // Shift + the & key
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].key, 0x2A);
  EXPECT_EQ(ev[1].key, 0x02);
  EXPECT_EQ(ev[1].ch, '1');
  ev.clear();
  host::detail::layout_keys_for_char('@', &ev);  // AltGr + the à key
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].key, host::detail::kExtended | 0x38);
  EXPECT_EQ(ev[1].key, 0x0B);

  ev.clear();
  host::detail::layout_keys_for_char(0x83, &ev);  // â: after ^, on AZERTY's A key
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].key, 0x10);
  EXPECT_EQ(ev[0].ch, 0x83);

  setenv("XKBLAYOUT", "fr", 1);
  setenv("XKBVARIANT", "bepo", 1);
  host::detail::keyboard_layout_init();
  EXPECT_EQ(host::detail::keyboard_layout_source(), host::detail::LayoutSource::Unknown)
      << "a variant without a table may move the keys";
  EXPECT_EQ(host::detail::keyboard_layout_name(), "fr(bepo)");

  setenv("XKBLAYOUT", "xx", 1);
  setenv("XKBVARIANT", "", 1);
  host::detail::keyboard_layout_init();
  EXPECT_EQ(host::detail::keyboard_layout_source(), host::detail::LayoutSource::Unknown);
  ev.clear();
  host::detail::layout_keys_for_char('z', &ev);  // the US keys
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].key, 0x2C);
  ev.clear();
  host::detail::layout_keys_for_char(0x83, &ev);  // â on the US A key
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].key, 0x1E);
  unsetenv("XKBLAYOUT");
  unsetenv("XKBVARIANT");
}

// The system's layout as Debian keeps it: shell assignments, quoted or not,
// the first of a list.
TEST(KeyboardLayout, TheSystemsKeyboardFile) {
  char path[] = "/tmp/gvkeyboardXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  struct {
    const char* text;
    bool found;
    const char* layout;
    const char* variant;
  } cases[] = {
      {"XKBMODEL=\"pc105\"\nXKBLAYOUT=\"ch,us\"\nXKBVARIANT=\"fr,\"\nBACKSPACE=\"guess\"\n", true,
       "ch", "fr"},
      {"XKBLAYOUT=fr\n", true, "fr", ""},
      {"XKBLAYOUT='be'\r\nXKBVARIANT='oss'\r\n", true, "be", "oss"},
      {"XKBMODEL=pc105\n", false, "", ""},
      {"XKBLAYOUT=\"\"\n", false, "", ""},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    std::string layout, variant;
    EXPECT_EQ(host::detail::keyboard_file_layout(path, &layout, &variant), c.found) << c.text;
    EXPECT_EQ(layout, c.layout) << c.text;
    EXPECT_EQ(variant, c.variant) << c.text;
  }
  unlink(path);
  std::string layout, variant;
  EXPECT_FALSE(host::detail::keyboard_file_layout(path, &layout, &variant)) << "no file";
}

// Worth a warning is only a layout the system names and no table covers; a
// machine that names none at all types as a US keyboard, with no warning.
TEST(KeyboardLayout, OnlyANamedLayoutWithoutATableIsWarnedOf) {
  unsetenv("DISPLAY");
  const std::string file = gvtest::make_temp_dir() + "/keyboard";
  const struct {
    const char* what;
    const char* env_layout;  // XKBLAYOUT, nullptr: unset
    const char* file_text;   // the system's keyboard file, nullptr: none
    bool warned;
  } cases[] = {
      {"no layout named anywhere", nullptr, nullptr, false},
      {"a file naming no layout", nullptr, "XKBMODEL=pc105\n", false},
      {"the environment's us", "us", nullptr, false},
      {"the environment's fr", "fr", nullptr, false},
      {"the environment's xx", "xx", nullptr, true},
      {"the file's xx", nullptr, "XKBLAYOUT=\"xx\"\n", true},
      {"the file's fr", nullptr, "XKBLAYOUT=\"fr\"\n", false},
  };
  for (const auto& c : cases) {
    std::remove(file.c_str());
    if (c.file_text) gvtest::write_file(file, c.file_text);
    host::detail::set_layout_sources_for_tests(file.c_str(), false);
    if (c.env_layout)
      setenv("XKBLAYOUT", c.env_layout, 1);
    else
      unsetenv("XKBLAYOUT");
    unsetenv("XKBVARIANT");
    host::detail::keyboard_layout_init();
    EXPECT_EQ(host::detail::layout_named_but_unsupported(), c.warned) << c.what;
  }
  setenv("XKBLAYOUT", "fr", 1);
  setenv("XKBVARIANT", "bepo", 1);
  host::detail::keyboard_layout_init();
  EXPECT_TRUE(host::detail::layout_named_but_unsupported()) << "a variant without its table";
  host::detail::set_layout_sources_for_tests(nullptr, true);
  unsetenv("XKBLAYOUT");
  unsetenv("XKBVARIANT");
}

}  // namespace
