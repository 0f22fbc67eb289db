// Whole files as text, for tests that compare what a program wrote.
#pragma once

#include <filesystem>
#include <string>

namespace vael::testing {

// The bytes of the file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace vael::testing
