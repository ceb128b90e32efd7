#pragma once

// Sequences for tests: each answers from a scripted list (the last answer repeats), writes its
// name into a shared log at every update and may act on the context first.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sequence/sequence.hpp"

namespace tessarin::test {

class Scripted final : public sequence::Sequence {
public:
    using Act = std::function<void(sequence::SequenceContext&)>;

    Scripted(std::string name, std::vector<sequence::SequenceResult> answers, std::vector<std::string>& log,
             Act act = {})
        : name_(std::move(name)), answers_(std::move(answers)), log_(&log), act_(std::move(act)) {}

    sequence::SequenceResult update(sequence::SequenceContext& ctx) override {
        log_->push_back(name_);
        if (act_) act_(ctx);
        const auto answer = answers_.at(std::min(next_, answers_.size() - 1));
        ++next_;
        return answer;
    }

private:
    std::string name_;
    std::vector<sequence::SequenceResult> answers_;
    std::vector<std::string>* log_;
    Act act_;
    std::size_t next_ = 0;
};

}  // namespace tessarin::test
