// PRO prototypes of every kind.

#include "asset/proto/proto.hpp"
#include "fuzz.hpp"
#include "io/byte_reader.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // read_proto reads through a ByteReader over the bytes, not an fs::Reader, so the stream macro
    // is not used.
    io::ByteReader reader(fuzz::bytes(data, size));
    (void)asset::proto::read_proto(reader);
    return 0;
}
