// netplay.h - one session on two machines in lockstep (--host, --join),
// over ENet. Not for use above lib/host: the program only ever sees its
// input arrive, as from a keyboard and a mouse.
//
// Owns: the connection to the other machine, the handshake, the merged input
// of both machines (which frame each event is played in), the delay that
// hides the round trip, the state digests and their comparison, and the way
// a session ends (the other machine gone, a désynchronisation).
//
// Both machines run the same program from frame 0 on the same input: each
// sends the other its own input, each event stamped with the frame both will
// play it in, and a frame starts only once the other machine's input for it
// is in. A script's events keep their own frames; live input (keys, pads,
// the pointer) is played a few frames after it came, as many as the round
// trip needs (measured, adaptive). docs/ARCHITECTURE.md tells the rest.
#pragma once

#include <cstdint>
#include <string>

#include "host/backend.h"

namespace host::detail::net {

// The port --host listens on and --join calls when none is given ("GV").
constexpr int kDefaultPort = 18262;

// --host / --join were given (even once the other machine has gone).
bool enabled();
// Connects (--host waits for the other machine, --join calls it) and
// exchanges the first handshake (versions, the mouse, the key bindings).
// Called by start() once the backend is open; refusals end with
// kExitNetRefused on both machines.
void open(const Options& opt, const ProgramInfo& info);
// At every input point instead of the plain delivery: sends this machine's
// new input, waits for the other's for this frame, delivers both.
void input_point();
// True while input may still come from the other machine (so a headless
// run whose own script is over does not end yet).
bool input_pending();
// The teardown: tells the other machine, closes the connection.
void close();
// The exit code the session asks for on top of the program's (0: none).
int exit_code();

// The play settings and the digest the program gave (host.h).
void play_settings(const std::string& settings, const std::string* level_dirs, int dir_count);

}  // namespace host::detail::net
