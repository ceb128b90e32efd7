#pragma once

// INI files (the map list): sections of key = value lines; ";" starts a comment.

#include <map>
#include <string>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset {

// Names and keys are case-sensitive; values are trimmed (a key without "=" has the empty value).
using IniSection = std::map<std::string, std::string, std::less<>>;
using Ini = std::map<std::string, IniSection, std::less<>>;

// A section name that occurs again replaces the earlier section as a whole; a key that occurs
// again in one section gets the later value. A key line before the first section header is
// invalid data.
io::Result<Ini> read_ini(fs::Reader& reader);

}  // namespace tessarin::asset
