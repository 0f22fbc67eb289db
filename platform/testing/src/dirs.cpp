/*
 * Gives each tree from its environment variable, falling back to paths fixed when the build was
 * configured.
 */
#include "testing/dirs.h"

#include <cstdlib>

namespace vael::testing {

namespace {

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset, so it also gets the fallback.
    return v && *v ? v : fallback;
}

}  // namespace

std::string SourceDir() { return EnvOr("VAEL_SOURCE_DIR", VAEL_TEST_SOURCE_DIR); }
std::string BinaryDir() { return EnvOr("VAEL_BINARY_DIR", VAEL_TEST_BINARY_DIR); }

}  // namespace vael::testing
