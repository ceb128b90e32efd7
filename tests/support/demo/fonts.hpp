#pragma once

#include "support/data_sink.hpp"

namespace tessarin::test::demo {

// "font1.aaf" and "font3.aaf".
void write_fonts(DataSink& out);

}  // namespace tessarin::test::demo
