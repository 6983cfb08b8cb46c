// The built jwc-capture that the capture tests run, named on their command line.
#pragma once

#include <filesystem>

const std::filesystem::path& CaptureProgram();
