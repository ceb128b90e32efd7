#pragma once

// A virtual X server for tests that need a real window: Xvfb on a display it picks itself, with
// one screen and no window manager, stopped when the object goes.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "support/process.hpp"

namespace tessarin::test {

// Whether a program of that name is on PATH.
bool on_path(std::string_view program);

class Xvfb {
public:
    // Starts the server with one screen of `screen` ("WIDTHxHEIGHTxDEPTH") and waits until it
    // accepts connections; throws when it has not said so within the timeout.
    explicit Xvfb(std::string_view screen = "640x480x24",
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", the value of DISPLAY for its clients.
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

}  // namespace tessarin::test
