// The gravonite program: host start-up, then the game's own entry.
#include "host/host.h"
#include "shell/main.h"

namespace {

// What --help says of the game's own command line and of its keys. The keys
// are the game's defaults (the direction keys can be changed with setup).
const char* const kAbout =
    "CONFIG is the name of a configuration file without \".cfg\": \"gravonite fast\"\n"
    "reads fast.cfg in the game directory; without one the game reads game.cfg.\n"
    "\n"
    "Controls (the game's own texts are French):\n"
    "  menus         arrow keys and Enter, or the mouse; Escape goes back\n"
    "  player 1      arrow keys            player 2   E X S D (up, down, left, right)\n"
    "                (setup changes both players' keys, in keyboard.dat)\n"
    "  Escape        leave the game being played; at the start-up key wait, quit\n"
    "  F4            sound on or off (in a game, the graphic main menu, the editor)\n"
    "  Tab           the map of the cave, and back\n"
    "  keypad + / -  zoom in and out (zoomed view, \"Scrolling_Type 2\"); F5 natural size\n"
    "  special mode  Space shoots, b blows up the rocks, w wins the level, i lives again\n"
    "  editor        left button paints, picks a block or presses a button; right\n"
    "                button centres the view; arrows scroll by one cell, 8 2 4 6 by\n"
    "                five; t runs one tick, d asks for as many diamonds as the cave\n"
    "                holds, e fills the cave, f finds the selected block; F4 sound;\n"
    "                Escape leaves\n"
    "  editor extras Ctrl+Z / Ctrl+Y undo and redo (the letters as the keyboard's\n"
    "                layout types them); Shift+drag fills a rectangle, Ctrl+drag\n"
    "                copies it, v pastes it; p tries the cave as a game; Tab shows\n"
    "                the whole cave (a click goes there); g a grid; F1 the keys;\n"
    "                the keypad's 8 2 4 6 scroll by five too; Escape leaves any\n"
    "                question; LOAD and \"<Autre niveau>\" list the levels; leaving\n"
    "                with changes not saved asks \"Sauver? (O/N/Echap)\"\n"
    "  Alt+Enter     fullscreen, and back (in the window)\n";

const char* const kExitCodes =
    "  0  Escape at the start-up key wait\n"
    "  1  the normal end (\"Je pars!!!\" in the exit dialogue), or a start-up that\n"
    "     cannot go on (the text screen says why)\n";

// From a game back to the main menu: Escape ends it, and "n" answers the
// question that follows ("Continuer(O/N)?", "Réessayer?(O/N)").
const char* const kLeaveGame = "esc | n";

}  // namespace

int main(int argc, char** argv) {
  host::start(argc, argv,
              {"gravonite", "a cave-digging arcade game", host::Backend::Sdl, true, "[CONFIG]",
               kAbout, kExitCodes, kLeaveGame});
  host::exit_process(MAIN());
}
