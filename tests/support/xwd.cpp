/*
 * Decodes an XWD window dump held in memory into an 8-bit-per-channel RGB image. read_xwd reads
 * the 25 big-endian header words and rejects any layout other than a version-7 Z pixmap of 24 or
 * 32 bits with true or direct colour and contiguous masks. It then skips the window name and
 * colour map and unpacks each row's pixels through one Channel per colour. Each size taken from
 * the header is range-checked or widened to 64 bits before it sizes a read or a buffer.
 */
#include "support/xwd.hpp"

#include <array>
#include <bit>

#include "io/byte_reader.hpp"

namespace tessarin::test {
namespace {

// The header's words, in file order.
enum Field : std::size_t {
    kHeaderSize,
    kVersion,
    kFormat,
    kDepth,
    kWidth,
    kHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColorCount,
    kFieldCount = 25,
};

constexpr std::uint32_t kVersion7 = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kLsbFirst = 0;
constexpr std::uint32_t kTrueColor = 4, kDirectColor = 5;
constexpr std::uint32_t kColorEntrySize = 12;
// Far beyond any screen; keeps the pixel buffer's size sane for a broken header.
constexpr std::uint32_t kMaxSide = 1 << 14;

// One channel of a pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask;
    int shift;
    int bits;

    // shift is the position of the mask's lowest set bit and bits is its width; a zero mask gives
    // a shift of 32, which contiguous() never shifts by because it tests the mask first.
    explicit Channel(std::uint32_t m) : mask(m), shift(std::countr_zero(m)), bits(std::popcount(m)) {}
    // True when the set bits form one run: shifted down, a run is 2^n-1, and adding one clears all
    // its bits, e.g. 0xFF0000 >> 16 = 0xFF and 0xFF & 0x100 = 0, while 0x0F0F fails.
    bool contiguous() const { return mask != 0 && ((mask >> shift) & ((mask >> shift) + 1)) == 0 && bits <= 16; }
    std::uint8_t of(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits (a 10-bit 1023 gives 255); narrow ones are scaled to
        // the full range, so a 5-bit 16 gives 16*255/31 = 131 and 31 gives 255.
        return static_cast<std::uint8_t>(bits >= 8 ? v >> (bits - 8) : (v * 255) / ((1u << bits) - 1));
    }
};

io::Result<RgbImage> invalid(const char* what) { return std::unexpected(io::Error::invalid_data(what)); }

}  // namespace

io::Result<RgbImage> read_xwd(std::span<const std::uint8_t> bytes) {
    io::ByteReader r(bytes);
    std::array<std::uint32_t, kFieldCount> h{};
    for (auto& word : h) word = TRY(r.u32_be());
    if (h[kVersion] != kVersion7) return invalid("unsupported XWD version");
    // Also keeps the subtraction for the window name from wrapping.
    if (h[kHeaderSize] < kFieldCount * 4) return invalid("XWD header too short");
    if (h[kFormat] != kZPixmap) return invalid("unsupported XWD pixmap format");
    if (h[kVisualClass] != kTrueColor && h[kVisualClass] != kDirectColor) return invalid("unsupported XWD visual");
    if (h[kBitsPerPixel] != 24 && h[kBitsPerPixel] != 32) return invalid("unsupported XWD pixel size");
    const std::uint32_t width = h[kWidth], height = h[kHeight];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return invalid("XWD image size out of range");
    const std::uint32_t pixel_bytes = h[kBitsPerPixel] / 8;
    // Widened so a large width cannot wrap; rows may carry padding beyond this.
    if (std::uint64_t{h[kBytesPerLine]} < std::uint64_t{width} * pixel_bytes) return invalid("XWD rows too short");
    const Channel red(h[kRedMask]), green(h[kGreenMask]), blue(h[kBlueMask]);
    if (!red.contiguous() || !green.contiguous() || !blue.contiguous()) return invalid("unsupported XWD colour masks");

    TRY(r.skip(h[kHeaderSize] - kFieldCount * 4));  // the window name
    // The colour map is skipped whole, 12 bytes an entry; pixels are decoded through the masks
    // alone.
    TRY(r.skip(std::uint64_t{h[kColorCount]} * kColorEntrySize));
    // At most 2^32 bytes a line times 2^14 rows, so the 64-bit product cannot overflow; a short
    // input fails here with the reader's error.
    const auto pixels = TRY(r.bytes(std::uint64_t{h[kBytesPerLine]} * height));

    RgbImage image{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), {}};
    // At most 3 * 2^14 * 2^14 bytes, which fits.
    image.bytes.resize(std::size_t{3} * width * height);
    const bool lsb_first = h[kByteOrder] == kLsbFirst;
    std::uint8_t* out = image.bytes.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each row starts at its own stride, so any padding after the last pixel is skipped.
        const std::uint8_t* row = pixels.data() + std::size_t{h[kBytesPerLine]} * y;
        for (std::uint32_t x = 0; x < width; ++x, row += pixel_bytes) {
            std::uint32_t pixel = 0;
            for (std::uint32_t i = 0; i < pixel_bytes; ++i) {
                // Bytes are joined in the file's byte order: the 32-bit bytes 11 22 33 44 give
                // 0x44332211 when LSB first and 0x11223344 otherwise.
                const std::uint32_t shift = 8 * (lsb_first ? i : pixel_bytes - 1 - i);
                pixel |= std::uint32_t{row[i]} << shift;
            }
            *out++ = red.of(pixel);
            *out++ = green.of(pixel);
            *out++ = blue.of(pixel);
        }
    }
    return image;
}

}  // namespace tessarin::test
