/*
 * Lists every script in the order given, writes an .int file only for those that carry bytes, then
 * writes the list.
 */
#include "support/script_files.hpp"

#include "support/text_formats.hpp"

namespace tessarin::test {

void write_scripts(DataSink& dir, const std::vector<ScriptFile>& files) {
    ScriptListWriter list;
    for (const ScriptFile& f : files) {
        list.add(f.name, f.local_vars);
        if (f.bytes) dir.data_file("scripts/" + f.name + ".int", *f.bytes);
    }
    dir.data_file("scripts/scripts.lst", list.build());
}

}  // namespace tessarin::test
