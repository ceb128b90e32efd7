// Message files.

#include "asset/message.hpp"
#include "fuzz.hpp"

// The static Messages::read is called directly on the stream over the input.
TESSARIN_FUZZ_STREAM_TARGET(tessarin::asset::Messages::read)
