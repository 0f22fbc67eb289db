#include "output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "runtime/core.h"

namespace vael::host {

namespace {
char pendingTemp[4096];
}

const char* PendingTempFile() { return pendingTemp[0] ? pendingTemp : nullptr; }

TAtomicFile::TAtomicFile(const std::string& target) : target_(target) {
    namespace fs = std::filesystem;
    fs::path t(target);
    fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += t.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (dir / hidden).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0)
        throw rtl::Exception("Não foi possível criar o arquivo de saída em " + dir.string() + ": " +
                             std::strerror(errno));
    // mkstemp makes the file private; give it the usual permissions for a new file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    temp_ = buf.data();
    if (temp_.size() < sizeof pendingTemp) std::memcpy(pendingTemp, temp_.c_str(), temp_.size() + 1);
}

TAtomicFile::~TAtomicFile() {
    pendingTemp[0] = '\0';
    if (!committed_) std::remove(temp_.c_str());
}

void TAtomicFile::Commit() {
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        throw rtl::Exception("Não foi possível gravar " + target_ + ": " + std::strerror(errno));
    committed_ = true;
    pendingTemp[0] = '\0';
}

}  // namespace vael::host
