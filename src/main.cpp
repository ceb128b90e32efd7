// The program entry: start-up, frame loop and shutdown.

#include "log/log.hpp"

int main() {
    tessarin::log::init_from_env();
    return 0;
}
