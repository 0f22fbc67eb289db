/*
 * Turns report plug-ins into callable entry points: FindPlugins lists the .so files of a folder in
 * sorted order, and LoadPlugin opens one and looks up its Imprimir and ClassDll functions. Either
 * missing function makes the load fail.
 */
#include "plugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "runtime/core.h"

namespace vael::host {

namespace fs = std::filesystem;

TPlugin LoadPlugin(const std::string& path) {
    // RTLD_NOW resolves every symbol now, so a plug-in with unresolved symbols fails here;
    // RTLD_LOCAL keeps one plug-in's symbols out of the next one's lookups.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw rtl::Exception("Não foi possível carregar o plug-in " + path + ": " + (why ? why : "?"));
    }
    TPlugin p;
    p.path = path;
    // The report name is the file name without ".so".
    p.name = fs::path(path).stem().string();
    p.Imprimir = reinterpret_cast<vael::TImprimirProc>(dlsym(handle, vael::kImprimirSymbol));
    p.ClassDll = reinterpret_cast<vael::TClassDllProc>(dlsym(handle, vael::kClassDllSymbol));
    if (!p.Imprimir || !p.ClassDll) throw rtl::Exception("O plug-in " + path + " não exporta Imprimir e ClassDll.");
    return p;
}

std::vector<std::string> FindPlugins(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error_code, a missing or unreadable folder gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".so") out.push_back(e.path().string());
    // Sorting gives a fixed order for list, whatever order the directory returns.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vael::host
