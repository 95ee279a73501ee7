// The list under a level's name: read from the custom and the standard
// folders with their headers, filtered by what is typed, drawn eight pixels
// a row in the prompt's own colours, the picked row inverted.
#include "screen/level_picker.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "screen/menu.h"
#include "cave/levels.h"
#include "host/host.h"
#include "screen/text.h"
#include "base/settings.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_v13.h"

namespace {

constexpr int16_t kFirstRow = 48, kRows = 16;

struct entry {
  std::string name;
  bool standard;
  int16_t lx, ly;
  uint16_t diamonds;
  bool readable;  // a header with the marker 0 and a size
  std::string title;
};

uint16_t word(const uint8_t* b) {
  return uint16_t(b[0] | (b[1] << 8));
}

void add_folder(std::vector<entry>* list, const char* dir, bool standard) {
  std::vector<std::string> names = list_files(dir, ".gvc");
  const auto titles = level_titles(dir);
  if (standard) {
    // 1, 2, ... 10 in the order the sequence plays them, then any others.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      const bool na = !a.empty() && a.find_first_not_of("0123456789") == std::string::npos;
      const bool nb = !b.empty() && b.find_first_not_of("0123456789") == std::string::npos;
      if (na != nb) return na;
      if (na && a.size() != b.size()) return a.size() < b.size();
      return a < b;
    });
  }
  for (const std::string& n : names) {
    entry e{n, standard, 0, 0, 0, false, ""};
    for (const auto& t : titles)
      if (t.first == n) e.title = t.second;
    std::string file = std::string(dir) + n + ".gvc";
    if (DOSFILE h = OPENH(file.c_str(), 0x92)) {
      uint8_t header[16];
      if (READH(h, 16, header) == 16 && word(header) == 0) {
        e.lx = int16_t(word(header + 2));
        e.ly = int16_t(word(header + 4));
        e.diamonds = word(header + 10);
        e.readable = e.lx > 0 && e.ly > 0;
      }
      CLOSEH(h);
    }
    list->push_back(e);
  }
}

bool begins_with(const std::string& name, const char* typed) {
  for (size_t i = 0; typed[i]; ++i) {
    if (i >= name.size()) return false;
    char a = name[i], b = typed[i];
    if (a >= 'A' && a <= 'Z') a = char(a + 32);
    if (b >= 'A' && b <= 'Z') b = char(b + 32);
    if (a != b) return false;
  }
  return true;
}

// One row: "*" for a standard level, the name and its title, the size and
// the diamonds, the title cut to the columns there are.
std::string row_text(const entry& e, size_t columns) {
  std::string s = (e.standard ? "*" : " ") + e.name;
  if (!e.title.empty()) s += " " + e.title;
  std::string tail;
  if (e.readable) {
    char number[8];
    tail = INTTOSTR(e.lx, number);
    tail += "x";
    tail += INTTOSTR(e.ly, number);
    tail += " D";
    tail += uint_to_str(e.diamonds, number);
  } else {
    tail = "?";
  }
  const size_t name_room = columns > tail.size() + 1 ? columns - tail.size() - 1 : 0;
  if (s.size() > name_room) s.resize(name_room);
  s.resize(name_room, ' ');
  s += " " + tail;
  if (s.size() > columns) s.resize(columns);
  return s;
}

struct picker {
  int16_t right;
  size_t columns;
  std::vector<entry> all;
  std::vector<size_t> shown;  // indices into all
  int selected = -1;          // index into shown, -1: the typed name
  int top = 0;                // first row of shown on screen

  void filter(const char* typed) {
    shown.clear();
    for (size_t i = 0; i < all.size(); ++i)
      if (begins_with(all[i].name, typed)) shown.push_back(i);
    selected = -1;
    top = 0;
  }

  void draw() {
    PUTBAR13(10, int16_t(kFirstRow - 2), right, 190, 1);
    if (selected >= 0 && selected < top) top = selected;
    if (selected >= top + kRows) top = selected - kRows + 1;
    for (int r = 0; r < kRows && top + r < int(shown.size()); ++r) {
      const bool picked = top + r == selected;
      SETCOLOR13(picked ? 1 : 15, picked ? 15 : 1);
      write_at(12, int16_t(kFirstRow + 8 * r),
               row_text(all[shown[size_t(top + r)]], columns).c_str());
    }
    SETCOLOR13(15, 1);
    write_at(12, 182, shown.empty() ? "(aucun niveau de ce nom)" : "*:standard  Echap:retour");
  }

  // The row under the pointer, -1 when none.
  int row_at(int16_t x, int16_t y) const {
    if (x < 10 || x >= right || y < kFirstRow || y >= kFirstRow + 8 * kRows) return -1;
    const int r = top + (y - kFirstRow) / 8;
    return r < int(shown.size()) ? r : -1;
  }
};

}  // namespace

bool pick_level(int16_t right, uint16_t len, picked_level* picked) {
  if (len > sizeof picked->name - 1) len = sizeof picked->name - 1;
  picked->standard = false;
  if (!LEVEL_LIST) {
    GOXY13(12, 36);
    const char* line = ask_line(len);
    if (line == nullptr) return false;
    std::strncpy(picked->name, line, sizeof picked->name - 1);
    picked->name[sizeof picked->name - 1] = 0;
    return true;
  }
  picker p;
  p.right = right;
  p.columns = size_t((right - 12) / 8);
  add_folder(&p.all, GVC_PATH, false);
  // One folder for both (Custom_path levels\): its levels are listed once.
  const std::string custom_dir = DOS_TO_HOST_PATH(GVC_PATH);
  if (custom_dir != DOS_TO_HOST_PATH(LEV_PATH)) add_folder(&p.all, LEV_PATH, true);
  char typed[40] = "";
  uint16_t k = 0;
  p.filter(typed);
  p.draw();
  bool held = GETMOUSEB() != 0;  // the click that opened the dialogue
  // Only a move of the pointer picks the row under it: one resting over the
  // list when the prompt opens picks nothing.
  int16_t last_x = int16_t(GETMOUSEX() / 2), last_y = int16_t(GETMOUSEY());
  host::set_text_entry(true);
  for (;;) {
    SETCOLOR13(15, 1);
    GOXY13(int16_t(12 + 8 * k), 36);
    AFFC13(219);
    uint16_t key = 0;
    bool click = false;
    while (GETKEY() == 0) {
      const uint16_t b = GETMOUSEB();
      const int16_t x = int16_t(GETMOUSEX() / 2), y = int16_t(GETMOUSEY());
      if (b == 0) held = false;
      if (x != last_x || y != last_y) {
        last_x = x;
        last_y = y;
        const int r = p.row_at(x, y);
        if (r >= 0 && r != p.selected) {
          p.selected = r;
          p.draw();
        }
      }
      if (b == 1 && !held) {
        held = true;
        if (p.row_at(x, y) >= 0) {
          click = true;
          break;
        }
      }
    }
    if (!click) key = WAITKEY();
    const uint8_t ch = uint8_t(key);
    if (!click && ch == 27) {
      host::set_text_entry(false);
      return false;
    }
    if (click || ch == 13) {
      host::set_text_entry(false);
      // The list gives way to the messages that follow, the name stays.
      PUTBAR13(10, 36, p.right, 190, 1);
      SETCOLOR13(15, 1);
      if (p.selected >= 0) {
        const entry& e = p.all[p.shown[size_t(p.selected)]];
        std::strncpy(picked->name, e.name.c_str(), sizeof picked->name - 1);
        picked->name[sizeof picked->name - 1] = 0;
        picked->standard = e.standard;
      } else {
        std::memcpy(picked->name, typed, sizeof typed);
        picked->standard = false;
      }
      write_at(12, 36, picked->name);
      return true;
    }
    if (key == KEY_DOWN || key == KEY_UP) {
      const int n = int(p.shown.size());
      if (n > 0) {
        p.selected = key == KEY_DOWN ? (p.selected + 1 >= n ? n - 1 : p.selected + 1)
                                     : (p.selected - 1 < -1 ? -1 : p.selected - 1);
        p.draw();
      }
      continue;
    }
    if (ch == 8) {
      if (k > 0) {
        GOXY13(int16_t(12 + 8 * k), 36);
        AFFC13(' ');
        typed[--k] = 0;
        p.filter(typed);
        p.draw();
      }
      continue;
    }
    // Any other character is typed, as GETSTR types it (a Tab too, which the
    // name rule then refuses).
    if (ch == 0 || k >= len) continue;
    GOXY13(int16_t(12 + 8 * k), 36);
    AFFC13(ch);
    typed[k++] = char(ch);
    typed[k] = 0;
    p.filter(typed);
    p.draw();
  }
}
