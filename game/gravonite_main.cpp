// The gravonite program: host start-up, then the game's own entry.
#include "host.h"
#include "main.h"

int main(int argc, char** argv) {
  host::start(argc, argv, {"gravonite", "a cave-digging arcade game", host::Backend::Sdl, true});
  host::exit_process(MAIN());
}
