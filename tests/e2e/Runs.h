// What the end-to-end tests share: the program under test, and running it as the host does.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// The built program and the ANSI code page of the runs, from the command line.
const std::filesystem::path& Program();
const std::filesystem::path& Cases();
const std::string& CodePage();

// Copies the program into `folder` (unless it is there) and runs it from another working folder, as
// the host does; returns its exit code.
int RunIn(const std::filesystem::path& folder);

}  // namespace e2e
