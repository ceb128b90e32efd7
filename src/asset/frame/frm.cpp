/*
 * Decodes an FRM sprite file into a FrameSet. A fixed header gives the rate, the action frame, the
 * frame count and six direction offsets. Each direction is then read at its offset, frame by
 * frame, and each frame's pixels become both a registry texture and a hit mask. read_frame
 * consumes one record and leaves the reader at the next one, so the frames of a direction must be
 * read in order.
 */
#include "asset/frame/frm.hpp"

#include <array>
#include <vector>

#include <fmt/format.h>

#include "io/byte_reader.hpp"

namespace tessarin::asset::frame {

namespace {

using graphics::geometry::Point;

constexpr std::size_t kDirections = 6;
// Version 4, fps, action frame and frame count 2 each, six x and six y shifts 12 each, six offsets
// 24 and data size 4: 4+6+12+12+24+4 = 62 bytes; direction offsets count from the end of this
// header.
constexpr std::uint64_t kHeaderSize = 62;
// Width and height 2 each, pixel data size 4, x and y shift 2 each: 12 bytes before the pixels.
constexpr std::uint64_t kFrameHeaderSize = 12;

io::Result<Frame> read_frame(io::ByteReader& r, const util::Shared<graphics::render::TextureRegistry>& textures) {
    const std::int16_t width = TRY(r.i16_be());
    const std::int16_t height = TRY(r.i16_be());
    TRY(r.u32_be());  // pixel data size: the sizes above decide
    const std::int16_t shift_x = TRY(r.i16_be());
    const std::int16_t shift_y = TRY(r.i16_be());
    // Checked before the multiply, so a negative size is never widened into a huge byte count;
    // pixels are one byte each, so a 4 x 3 frame reads 12 bytes.
    if (width < 0 || height < 0) {
        return io::fail(io::ErrorKind::InvalidData, fmt::format("invalid frame size: {} x {}", width, height));
    }
    const auto pixels = TRY(r.bytes(std::uint64_t(width) * std::uint64_t(height)));
    Mask mask(width, pixels);
    auto texture = graphics::render::new_texture(textures, width, height,
                                                 std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
    return Frame{std::move(texture), std::move(mask), Point{shift_x, shift_y}, width, height};
}

}  // namespace

io::Result<FrameSet> read_frm(std::span<const std::uint8_t> bytes,
                              const util::Shared<graphics::render::TextureRegistry>& textures) {
    io::ByteReader r(bytes);
    TRY(r.u32_be());  // version
    const std::uint16_t fps = TRY(r.u16_be());
    const std::uint16_t action_frame = TRY(r.u16_be());
    const std::uint16_t frames_per_direction = TRY(r.u16_be());
    if (frames_per_direction == 0) {
        return io::fail(io::ErrorKind::InvalidData, "frames_per_direction must be greater than 0");
    }
    std::array<std::int16_t, kDirections> shift_x{}, shift_y{};
    std::array<std::uint32_t, kDirections> offsets{};
    for (auto& x : shift_x) x = TRY(r.i16_be());
    for (auto& y : shift_y) y = TRY(r.i16_be());
    for (auto& o : offsets) o = TRY(r.u32_be());
    TRY(r.u32_be());  // data size

    FrameSet set;
    // A stored rate of 0 becomes the default of 10.
    set.fps = fps == 0 ? 10 : fps;
    set.action_frame = action_frame;
    for (std::size_t d = 0; d < kDirections; ++d) {
        FrameList& list = set.frame_lists[d];
        std::size_t earlier = 0;
        while (earlier < d && offsets[earlier] != offsets[d]) ++earlier;
        // An offset equal to an earlier direction's copies that list, for example directions 1 to
        // 5 all copying direction 0 when all six offsets are 0; the copied frames share textures
        // and masks and are not read again.
        if (earlier < d) {
            list = set.frame_lists[earlier];
            continue;
        }
        TRY(r.seek(kHeaderSize + offsets[d]));
        // Every record needs its header at least: no list longer than the data can hold.
        if (std::uint64_t{frames_per_direction} * kFrameHeaderSize > r.remaining()) {
            return std::unexpected(io::Error::unexpected_eof());
        }
        list.center = Point{shift_x[d], shift_y[d]};
        // The check above bounds this: at most remaining / 12 records can be reserved.
        list.frames.reserve(frames_per_direction);
        for (std::uint32_t f = 0; f < frames_per_direction; ++f) list.frames.push_back(TRY(read_frame(r, textures)));
    }
    return set;
}

}  // namespace tessarin::asset::frame
