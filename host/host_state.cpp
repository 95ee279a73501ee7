// The memory of the machine the library writes into: the surface, the colour
// table, the text screen and the display state.
#include "host/host.h"

namespace host {
uint8_t VGA[65536];
uint8_t DAC[768];
uint8_t TEXTMEM[65536];
VideoMode video_mode = VideoMode::Text;
bool screen_on = true;
bool text_blink = true;
uint8_t cursor_x = 0, cursor_y = 0;
bool cursor_visible = true;
}  // namespace host
