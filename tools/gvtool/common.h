// common.h - small helpers the designer's subcommands share.
//
// Owns: no state.
#pragma once

#include <cstdint>
#include <string>

namespace gvtool {

// The directory gvtool was started from (where the build puts gravonite and
// the data directory beside it).
std::string self_dir();
// The default data directory: DIR/data beside gvtool (the build tree), else
// as the game finds it: the current directory when it holds a whole game,
// else the installed data (host::installed_data_dir), else ".".
std::string default_data_dir();

// A whole decimal number in [lo, hi].
bool parse_long(const char* s, long lo, long hi, long* out);

// The file a name means, host or DOS spelling: "\\" between directories, and a
// name not found as spelled is looked up whatever its case, as the game does.
std::string host_path(const std::string& name);
// A name from the command line (UTF-8) as the game's file functions take it:
// in code page 850 (they write it to disk in UTF-8 again); a name the code
// page cannot hold as it is.
std::string dos_name(const std::string& name);

// Why the last write failed, in the system's words: errno's when it is set,
// else the DOS error the file layer left (DOS_LASTERROR). Clear errno before
// the write.
std::string write_reason();

// Writes a file the way the game writes its own (CREATEH_SAFE, COMMITH): the
// whole new file, or the previous one untouched. false with errno set.
bool write_file(const std::string& path, const std::string& bytes);

// A w x h PNG in memory: rows of RGB (3 bytes a pixel) when palette is null,
// else rows of indices into palette (256 colours of r, g, b, each 0..255).
bool encode_png(int w, int h, const uint8_t* pixels, const uint8_t* palette, std::string* out);

}  // namespace gvtool
