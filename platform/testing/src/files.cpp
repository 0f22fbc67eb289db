/*
 * Reads a whole file in binary mode, so line endings come back unchanged.
 */
#include "testing/files.h"

#include <fstream>
#include <sstream>

namespace vael::testing {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vael::testing
