#pragma once

// Turns a resource directory into the resource file system.

#include <filesystem>

#include "fs/file_system.hpp"
#include "io/error.hpp"

namespace tessarin::fs {

// Finds the patch archives "patch000.dat" upward (up to "patch998.dat"; the first missing
// number ends the search), "master.dat", "critter.dat" and the "data" directory, logging each
// find, and stacks them as: data directory, critter.dat, master.dat, patches from 000 upward.
// Absent files are simply left out; when nothing at all is found, a warning names the directory
// and what was looked for. A resource directory that does not exist is the error "resource
// directory not found: " + the path, one that is not a directory "resource directory is not a
// directory: " + the path, before anything else is looked at. Every archive is opened at once;
// the first that fails (in stack order) is the error, which start-up treats as fatal.
io::Result<SharedFileSystem> build_file_system(const std::filesystem::path& resource_dir);

}  // namespace tessarin::fs
