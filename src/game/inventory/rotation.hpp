#pragma once

// The turning player picture of the inventory screen: a sequence of the UI sequencer (wall-clock
// time, running while the game is frozen) that steps the picture's direction, and a wrapper that
// ends it once the screen has closed.

#include <chrono>
#include <memory>
#include <optional>

#include "sequence/sequence.hpp"
#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::inventory {

// Turns a widget's background sprite one direction clockwise every `interval`; after a long
// frame it catches up one step per extra update in the same frame. A widget without a
// background is left alone.
class RotateImage final : public tessarin::sequence::Sequence {
public:
    RotateImage(util::Handle widget, std::chrono::milliseconds interval) : widget_(widget), interval_(interval) {}

    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override;

private:
    std::optional<tessarin::sequence::Instant> last_;
    util::Handle widget_;
    std::chrono::milliseconds interval_;
};

// Runs the inner sequence until the shared flag is set, then ends without updating it again.
class CancellableSeq final : public tessarin::sequence::Sequence {
public:
    CancellableSeq(util::Shared<bool> cancelled, std::unique_ptr<tessarin::sequence::Sequence> inner)
        : cancelled_(std::move(cancelled)), inner_(std::move(inner)) {}

    tessarin::sequence::SequenceResult update(tessarin::sequence::SequenceContext& ctx) override;

private:
    util::Shared<bool> cancelled_;
    std::unique_ptr<tessarin::sequence::Sequence> inner_;
};

}  // namespace tessarin::game::inventory
