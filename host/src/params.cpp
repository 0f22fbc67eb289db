// The parameters given on the command line and in a --params file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "commands.h"
#include "runtime/strings.h"

namespace vael::host {

namespace {

// Closes the descriptor on every way out of ReadParamsFile, including each throw after the open.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Parameter files hold a few lines; anything this big is a mistake.
constexpr long long kMaxParamsFileBytes = 1024 * 1024;

// Cuts trailing CR, spaces and tabs, then leading spaces and tabs, so "  a b\t\r" becomes "a b"
// and a blank line becomes "".
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

// Splits at the first '=', so the value may hold more: "x=a=b" gives ("x", "a=b") and "x=" gives
// ("x", ""). "=v" and "x" are usage errors (status 2).
std::pair<std::string, std::string> SplitParam(const std::string& text) {
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw TUsageError("parâmetro sem NOME=VALOR: " + rtl::MessageText(text));
    return {text.substr(0, eq), text.substr(eq + 1)};
}

std::vector<std::pair<std::string, std::string>> ReadParamsFile(const std::string& path) {
    // Only a regular file of a sane size: a folder, a device or a pipe is no parameter file, and
    // /dev/zero must not be read for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) throw TUsageError("arquivo de parâmetros não encontrado: " + path);
        throw TUsageError("arquivo de parâmetros ilegível: " + path + ": " + std::strerror(errno));
    }
    const FdCloser closer{fd};
    struct stat st {};
    // The O_NONBLOCK in the open keeps a FIFO with no writer from blocking before this check turns
    // it away.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw TUsageError("o arquivo de parâmetros não é um arquivo comum: " + path);
    // The size is checked here and again while reading, because the file may grow after fstat.
    if (st.st_size > kMaxParamsFileBytes)
        throw TUsageError("arquivo de parâmetros grande demais (mais de " + std::to_string(kMaxParamsFileBytes / 1024) +
                          " KiB): " + path);
    std::string content;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw TUsageError("arquivo de parâmetros ilegível: " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        content.append(buf, static_cast<std::size_t>(n));
        if (content.size() > static_cast<std::size_t>(kMaxParamsFileBytes))
            throw TUsageError("arquivo de parâmetros grande demais (mais de " +
                              std::to_string(kMaxParamsFileBytes / 1024) + " KiB): " + path);
    }

    return ParseParamsText(content, path);
}

std::vector<std::pair<std::string, std::string>> ParseParamsText(const std::string& content, const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(content);
    std::string line;
    // Counts every line, skipped ones too, so a message names the line as it stands in the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Dropping the CR accepts CRLF files; Trimmed is used only for the blank and comment test
        // and for the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = Trimmed(line);
        // Only a '#' after leading blanks marks a comment; a '#' later on a line stays in its
        // value.
        if (t.empty() || t[0] == '#') continue;
        // The '=' is looked up in the untrimmed line and the value is kept as written: "  a = b "
        // gives name "a" and value " b ".
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) throw TUsageError(path + ":" + std::to_string(number) + ": linha sem NOME=VALOR");
        std::string name = Trimmed(line.substr(0, eq));
        if (name.empty()) throw TUsageError(path + ":" + std::to_string(number) + ": nome de parâmetro vazio");
        out.emplace_back(name, line.substr(eq + 1));
    }
    return out;
}

}  // namespace vael::host
