// Art and prototype lists.

#include "asset/lst.hpp"
#include "fuzz.hpp"

TESSARIN_FUZZ_STREAM_TARGET(tessarin::asset::read_lst)
