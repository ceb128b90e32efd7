// The script list.

#include "asset/script/db.hpp"
#include "fuzz.hpp"

TESSARIN_FUZZ_STREAM_TARGET(tessarin::asset::script::read_script_list)
