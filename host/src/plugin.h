// Loading report plug-ins: each deliverable is NAME.so in the plug-in folder, with the exports
// Imprimir and ClassDll.
#pragma once

#include <string>
#include <vector>

#include "frame/exports.h"

namespace vael::host {

struct TPlugin {
    std::string name;  // the deliverable's name (file name without .so)
    std::string path;
    vael::TImprimirProc Imprimir = nullptr;
    vael::TClassDllProc ClassDll = nullptr;
};

// Loads NAME.so with every symbol resolved now and nothing shared with other plug-ins. The
// library stays loaded until the program ends (exceptions and objects it made may still point
// into it). Failures raise rtl::Exception.
TPlugin LoadPlugin(const std::string& path);

// The .so files of a folder, sorted by name.
std::vector<std::string> FindPlugins(const std::string& folder);

}  // namespace vael::host
