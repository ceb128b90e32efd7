/*
 * Reads the palette file into a `Palette`: 768 bytes of colour entries, then the 32768-byte index
 * table.
 */
#include "graphics/color/palette.hpp"

#include <algorithm>

#include "io/byte_reader.hpp"

namespace tessarin::graphics::color {

io::Result<Palette> Palette::read(std::span<const std::uint8_t> bytes) {
    io::ByteReader r(bytes);
    const auto entries = TRY(r.bytes(kColorCount * 3));
    const auto table = TRY(r.bytes(kTableSize));
    Palette p;
    for (std::size_t i = 0; i < kColorCount; ++i) {
        const std::uint8_t red = entries[3 * i], green = entries[3 * i + 1], blue = entries[3 * i + 2];
        // Channels are 6-bit. OR-ing the three stays below 64 only when every channel does, so one
        // bad channel leaves the whole entry black and unlightable.
        if ((red | green | blue) < 64) {
            p.colors[i] = Rgb18(red, green, blue);
            p.flags[i] = 1;
        }
    }
    std::copy(table.begin(), table.end(), p.table.begin());
    return p;
}

}  // namespace tessarin::graphics::color
