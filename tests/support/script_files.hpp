#pragma once

// Script programs in a temporary resource directory: the script list "scripts/scripts.lst"
// naming them in the order given (the first is ProgramId 1) and their "scripts/" + name + ".int"
// files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/data_sink.hpp"

namespace tessarin::test {

struct ScriptFile {
    std::string name;
    std::optional<std::uint32_t> local_vars;  // none: the list line gives no count
    std::optional<std::vector<std::uint8_t>> bytes;  // none: listed, but no file
};

void write_scripts(DataSink& dir, const std::vector<ScriptFile>& files);

}  // namespace tessarin::test
