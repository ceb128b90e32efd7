// INI text.

#include "asset/ini.hpp"
#include "fuzz.hpp"

// Expands to the log initializer and an entry point calling read_ini.
TESSARIN_FUZZ_STREAM_TARGET(tessarin::asset::read_ini)
