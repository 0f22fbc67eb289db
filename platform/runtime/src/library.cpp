#include "runtime/library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "runtime/core.h"

namespace rtl {

namespace {

// The folder of this library: the others are installed beside it.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibrarySymbol), &info) == 0 || !info.dli_fname) return {};
    const std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

}  // namespace

void* LibrarySymbol(const std::string& file, const std::string& symbol) {
    static std::mutex lock;
    static std::map<std::string, void*> loaded;
    std::lock_guard<std::mutex> g(lock);
    const std::string path = OwnFolder() + file;
    void*& handle = loaded[file];
    if (!handle) {
        // Stays loaded until exit: objects and exceptions made by the library may outlive any
        // single use of it.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            throw Exception("Não foi possível carregar a biblioteca " + path + ": " + (why ? why : "?"));
        }
    }
    dlerror();
    void* address = dlsym(handle, symbol.c_str());
    if (!address) {
        const char* why = dlerror();
        throw Exception("A biblioteca " + path + " não tem " + symbol + ": " + (why ? why : "?"));
    }
    return address;
}

}  // namespace rtl
