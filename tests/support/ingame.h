// ingame.h - for tests that run the real game loops in-process on the
// headless host: scripted input counted from the current frame, and the
// shipped pictures loaded as at start-up.
#pragma once

#include <string>

namespace gvtest {

// Loads script lines "@N ..." with N counted from the current frame
// (screenshots relative to dir). Fails the test on a malformed line.
void play_script(const std::string& relative, const std::string& dir);

// Loads the shipped blocks and the game palette from the data directory with
// the game's own loader (mode 0, text menu), as the start-up does; the test
// program then works in the data directory.
void load_shipped_pictures();

}  // namespace gvtest
