// Where a test program finds the source tree (layouts/, db/) and the build tree (plugins/, bin/).
#pragma once

#include <string>

namespace vael::testing {

// VAEL_SOURCE_DIR / VAEL_BINARY_DIR from the environment (CTest sets both), else the trees this
// build was configured with.
std::string SourceDir();
std::string BinaryDir();

}  // namespace vael::testing
