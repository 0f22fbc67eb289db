#include "output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "runtime/core.h"

namespace vael::host {

namespace {

char pendingTemp[4096];
volatile std::sig_atomic_t havePendingTemp = 0;

void SetPendingTemp(const std::string& path) {
    havePendingTemp = 0;
    if (path.size() >= sizeof pendingTemp) return;
    std::memcpy(pendingTemp, path.c_str(), path.size() + 1);
    havePendingTemp = 1;
}

// Writes everything, going on after short writes and interruptions; the error number, or 0.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// fsync on a pipe, a terminal or a device has nothing to flush: those answers are no failure.
int SyncToDisk(int fd) {
    if (::fsync(fd) == 0) return 0;
    return (errno == EINVAL || errno == EROFS || errno == ENOTSUP) ? 0 : errno;
}

// Standard output being written as the report goes, and where to cut it back to.
volatile std::sig_atomic_t streamingStdout = 0;
off_t stdoutStart = 0;

void OnTerminatingSignal(int sig) {
    if (havePendingTemp) ::unlink(pendingTemp);
    if (streamingStdout) (void)::ftruncate(STDOUT_FILENO, stdoutStart);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

const char* PendingTempFile() { return havePendingTemp ? pendingTemp : nullptr; }

void RemoveTemporaryFileOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnTerminatingSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction old {};
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

// ---- TOutputFile -----------------------------------------------------------------------------

TOutputFile::TOutputFile(const std::string& target, const std::string& shownAs)
    : target_(target), shown_(shownAs.empty() ? target : shownAs) {
    namespace fs = std::filesystem;
    struct stat st {};
    bool direct = ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    if (!direct && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link stays a link: the file it points to is the one replaced (a dangling link is
        // written through).
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        } else {
            direct = true;
        }
    }
    if (direct) {
        // A FIFO or a device keeps being what it is: the report is written into it.
        direct_ = true;
        path_ = target;
        fd_ = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) throw rtl::Exception("Não foi possível gravar " + shown_ + ": " + std::strerror(errno));
        return;
    }
    fs::path t(target_);
    fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    dir_ = dir.string();
    // A file the user may not write is not replaced behind its back: renaming over it needs
    // only the folder to be writable.
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0;
    if (replacing && ::access(target_.c_str(), W_OK) != 0)
        throw rtl::Exception("Não foi possível gravar " + shown_ + ": " + std::strerror(errno));
    // The file is made without a name (O_TMPFILE), so that no death of the program, by
    // whatever signal, leaves a half-written file behind; Commit gives it a name only when it
    // is complete. Where the file system has no unnamed files, a hidden named one, removed by
    // the handlers of the signals that end a run (RemoveTemporaryFileOnSignals).
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    int made = errno;
    if (fd_ < 0 && (made == EOPNOTSUPP || made == EISDIR || made == EINVAL)) {
        std::string pattern = (dir / ("." + t.filename().string() + ".XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // No signal between making the file and recording it, or a kill would leave it behind.
        sigset_t fatal, oldMask;
        sigemptyset(&fatal);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&fatal, sig);
        sigprocmask(SIG_BLOCK, &fatal, &oldMask);
        fd_ = mkostemp(buf.data(), O_CLOEXEC);
        made = errno;
        if (fd_ >= 0) SetPendingTemp(buf.data());
        sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        if (fd_ >= 0) path_ = buf.data();
    }
    if (fd_ < 0)
        throw rtl::Exception("Não foi possível criar o arquivo de saída em " + dir.string() + ": " +
                             std::strerror(made));
    if (replacing) {
        // The new file takes the old one's owner (where the system lets this user give it) and
        // then its permissions: a private report stays private, a shared one shared.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        }
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        // The usual permissions for a new file.
        mode_t mask = umask(0);
        umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

std::unique_ptr<TOutputFile> TOutputFile::Unnamed(const std::string& shownAs) {
    const char* env = std::getenv("TMPDIR");
    const std::string dir = env && *env ? env : "/tmp";
    std::unique_ptr<TOutputFile> f(new TOutputFile());
    f->shown_ = shownAs + " em " + dir;
    f->direct_ = true;  // nothing to rename or remove by name
    f->fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int made = errno;
    // A file system without unnamed files: a private named one, removed at once. No signal
    // between making and removing it, or a kill would leave it behind.
    if (f->fd_ < 0 && (made == EOPNOTSUPP || made == EISDIR || made == EINVAL)) {
        std::string pattern = dir + "/.vael-report.XXXXXX";
        sigset_t fatal, old;
        sigemptyset(&fatal);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&fatal, sig);
        sigprocmask(SIG_BLOCK, &fatal, &old);
        f->fd_ = mkostemp(pattern.data(), O_CLOEXEC);
        made = errno;
        if (f->fd_ >= 0) ::unlink(pattern.c_str());
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }
    if (f->fd_ < 0)
        throw rtl::Exception("Não foi possível criar o arquivo temporário em " + dir + ": " + std::strerror(made));
    return f;
}

TOutputFile::~TOutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!direct_ && !committed_ && !path_.empty()) {
        havePendingTemp = 0;
        ::unlink(path_.c_str());
    }
}

bool TOutputFile::Write(const char* data, std::size_t size) {
    if (error_ != 0) return false;
    error_ = WriteAll(fd_, data, size);
    return error_ == 0;
}

void TOutputFile::ThrowWriteError() const {
    throw rtl::Exception("Não foi possível gravar " + shown_ + ": " + std::strerror(error_ ? error_ : EIO));
}

void TOutputFile::Close() {
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    }
    if (error_ != 0) ThrowWriteError();
}

void TOutputFile::Commit() {
    if (error_ == 0 && fd_ >= 0) error_ = SyncToDisk(fd_);
    if (direct_) return Close();
    // From giving the unnamed file a name until it is renamed over the target, no signal may
    // end the program: the name would stay.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    struct Restore {
        sigset_t mask;
        ~Restore() { sigprocmask(SIG_SETMASK, &mask, nullptr); }
    } restore{old};
    if (path_.empty() && error_ == 0 && fd_ >= 0) {
        // linkat through /proc needs no privilege; AT_EMPTY_PATH is the way without /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (unsigned attempt = 0; path_.empty(); ++attempt) {
            const std::string name =
                (std::filesystem::path(dir_) / ("." + std::filesystem::path(target_).filename().string() + "." +
                                                std::to_string(::getpid()) + "-" + std::to_string(attempt)))
                    .string();
            int rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
            if (rc != 0 && errno == ENOENT) rc = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
            if (rc == 0) {
                path_ = name;
                SetPendingTemp(name);
            } else if (errno != EEXIST || attempt > 100) {
                error_ = errno;
                break;
            }
        }
    }
    Close();
    if (std::rename(path_.c_str(), target_.c_str()) != 0)
        throw rtl::Exception("Não foi possível gravar " + shown_ + ": " + std::strerror(errno));
    committed_ = true;
    havePendingTemp = 0;
}

// ---- TOutputBuf ------------------------------------------------------------------------------

TOutputBuf::TOutputBuf(TOutputFile& file) : file_(file), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

TOutputBuf::~TOutputBuf() { Drain(); }

bool TOutputBuf::Drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return n == 0 || file_.Write(buffer_.data(), n);
}

TOutputBuf::int_type TOutputBuf::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int TOutputBuf::sync() { return Drain() ? 0 : -1; }

// ---- TStandardOutput -------------------------------------------------------------------------

TStandardOutput::TStandardOutput() {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
        // Appending (">>") writes at the end whatever the offset says: what is there stays.
        const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
        const off_t at = flags >= 0 && (flags & O_APPEND) ? st.st_size : ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
        if (flags >= 0 && at >= 0) {
            regular_ = true;
            start_ = at;
        }
    }
}

void TStandardOutput::BeginStreaming() {
    if (!regular_) return;
    stdoutStart = static_cast<off_t>(start_);
    streamingStdout = 1;
}

void TStandardOutput::Discard() {
    streamingStdout = 0;
    // Half a report in a file is worse than none: cut it back to what was there before.
    if (regular_ && ::ftruncate(STDOUT_FILENO, static_cast<off_t>(start_)) == 0)
        ::lseek(STDOUT_FILENO, static_cast<off_t>(start_), SEEK_SET);
}

void TStandardOutput::Fail(int error) {
    Discard();
    throw rtl::Exception(std::string("Não foi possível gravar na saída padrão: ") + std::strerror(error));
}

void TStandardOutput::Write(const char* data, std::size_t size) {
    if (int e = WriteAll(STDOUT_FILENO, data, size)) Fail(e);
}

void TStandardOutput::Copy(const TOutputFile& file) {
    if (file.Failed()) file.ThrowWriteError();
    std::vector<char> buf(1 << 16);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(file.Descriptor(), buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw rtl::Exception(std::string("Não foi possível ler o arquivo temporário: ") + std::strerror(errno));
        if (n == 0) break;
        if (int e = WriteAll(STDOUT_FILENO, buf.data(), static_cast<std::size_t>(n))) Fail(e);
        at += n;
    }
}

void TStandardOutput::Finish() {
    if (regular_) {
        if (int e = SyncToDisk(STDOUT_FILENO)) Fail(e);
    }
    streamingStdout = 0;
}

// ---- TStandardOutputBuf ----------------------------------------------------------------------

TStandardOutputBuf::TStandardOutputBuf(TStandardOutput& out) : out_(out), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool TStandardOutputBuf::Drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (error_) return false;
    try {
        if (n > 0) out_.Write(buffer_.data(), n);
        return true;
    } catch (...) {
        error_ = std::current_exception();
        return false;
    }
}

TStandardOutputBuf::int_type TStandardOutputBuf::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int TStandardOutputBuf::sync() { return Drain() ? 0 : -1; }

void TStandardOutputBuf::Flush() {
    Drain();
    ThrowIfFailed();
}

void TStandardOutputBuf::ThrowIfFailed() {
    if (error_) std::rethrow_exception(error_);
}

}  // namespace vael::host
