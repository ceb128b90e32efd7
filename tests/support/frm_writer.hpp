#pragma once

// FRM sprite files built in code. Frame records are grouped in blocks, each stored once; every
// direction names the block it shows, so shared directions (equal offsets) and blocks stored
// out of direction order are easy to write. Header-only, so benchmarks can use it as well.

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "support/byte_writer.hpp"

namespace tessarin::test {

struct FrmFrame {
    std::int16_t width = 0;
    std::int16_t height = 0;
    // Written as given, whatever the sizes say.
    std::vector<std::uint8_t> pixels;
    std::int16_t shift_x = 0;
    std::int16_t shift_y = 0;
    // The record's pixel-size field; the pixel count when unset.
    std::optional<std::uint32_t> size_field;
};

// A width x height frame of row-major pixels.
inline FrmFrame frm_frame(std::int16_t width, std::int16_t height, std::vector<std::uint8_t> pixels) {
    return FrmFrame{width, height, std::move(pixels), 0, 0, std::nullopt};
}

// A width x height frame whose pixels all hold `value`.
inline FrmFrame solid_frame(std::int16_t width, std::int16_t height, std::uint8_t value) {
    return frm_frame(width, height,
                     std::vector<std::uint8_t>(std::size_t(std::max(0, width * height)), value));
}

class FrmWriter {
public:
    FrmWriter& version(std::uint32_t v) { version_ = v; return *this; }
    FrmWriter& fps(std::uint16_t v) { fps_ = v; return *this; }
    FrmWriter& action_frame(std::uint16_t v) { action_frame_ = v; return *this; }
    // Defaults to the frame count of block 0.
    FrmWriter& frames_per_direction(std::uint16_t v) { frames_per_direction_ = v; return *this; }

    // Adds a block of frame records; gives its number (0, 1, ...).
    std::size_t block(std::vector<FrmFrame> frames) {
        blocks_.push_back(std::move(frames));
        return blocks_.size() - 1;
    }
    // The block each direction shows (NE to NW); by default every direction shows block 0.
    FrmWriter& directions(std::array<std::size_t, 6> blocks) { directions_ = blocks; return *this; }
    // The header shift of direction d.
    FrmWriter& center(std::size_t d, std::int16_t x, std::int16_t y) {
        centers_.at(d) = {x, y};
        return *this;
    }
    // The order in which the blocks are stored; by default the order they were added in.
    FrmWriter& store_order(std::vector<std::size_t> order) { order_ = std::move(order); return *this; }
    // Writes `offset` as direction d's data offset instead of its block's position.
    FrmWriter& raw_offset(std::size_t d, std::uint32_t offset) {
        raw_offsets_.at(d) = offset;
        return *this;
    }
    // Leaves the last `count` bytes out of the file.
    FrmWriter& truncate(std::size_t count) { truncate_ = count; return *this; }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::size_t> order = order_;
        if (order.empty()) {
            order.resize(blocks_.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
        }
        ByteWriter data;
        std::vector<std::uint32_t> block_offsets(blocks_.size(), 0);
        for (std::size_t b : order) {
            block_offsets.at(b) = static_cast<std::uint32_t>(data.size());
            for (const FrmFrame& f : blocks_.at(b)) {
                data.i16_be(f.width).i16_be(f.height);
                data.u32_be(f.size_field.value_or(static_cast<std::uint32_t>(f.pixels.size())));
                data.i16_be(f.shift_x).i16_be(f.shift_y).bytes(f.pixels);
            }
        }

        ByteWriter w;
        w.u32_be(version_).u16_be(fps_).u16_be(action_frame_);
        w.u16_be(frames_per_direction_.value_or(
            blocks_.empty() ? 0 : static_cast<std::uint16_t>(blocks_.front().size())));
        for (const auto& c : centers_) w.i16_be(c.first);
        for (const auto& c : centers_) w.i16_be(c.second);
        for (std::size_t d = 0; d < 6; ++d) {
            w.u32_be(raw_offsets_[d].value_or(blocks_.empty() ? 0 : block_offsets.at(directions_[d])));
        }
        w.u32_be(static_cast<std::uint32_t>(data.size())).bytes(data.data());
        auto out = w.take();
        out.resize(out.size() - std::min(truncate_, out.size()));
        return out;
    }

private:
    std::uint32_t version_ = 4;
    std::uint16_t fps_ = 10;
    std::uint16_t action_frame_ = 0;
    std::optional<std::uint16_t> frames_per_direction_;
    std::vector<std::vector<FrmFrame>> blocks_;
    std::array<std::size_t, 6> directions_{};
    std::array<std::pair<std::int16_t, std::int16_t>, 6> centers_{};
    std::vector<std::size_t> order_;
    std::array<std::optional<std::uint32_t>, 6> raw_offsets_{};
    std::size_t truncate_ = 0;
};

}  // namespace tessarin::test
