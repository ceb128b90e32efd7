// Writes the demo world: tessarin_demo_world DIR. scripts/run calls it before running the
// engine on DIR; it rewrites DIR only when the demo world's content has changed.

#include <cstdio>
#include <exception>

#include "support/demo_world.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        const auto result = tessarin::test::write_demo_world(argv[1]);
        std::printf("demo world %s: %s\n", result == tessarin::test::DemoWrite::Written ? "written" : "up to date", argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the demo world: %s\n", e.what());
        return 1;
    }
}
