#pragma once

// Art and prototype lists (LST): one entry per line, in line order, empty lines included.

#include <string>
#include <vector>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset {

// The fields of one line: the text before the first tab, space or ";", split at every ",".
// A line that is empty or starts with one of those gives one empty field.
using LstEntry = std::vector<std::string>;

io::Result<std::vector<LstEntry>> read_lst(fs::Reader& reader);

}  // namespace tessarin::asset
