#include "progress.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>

#include "output.h"

namespace vael::host {

namespace {

volatile std::sig_atomic_t interrupts = 0;
struct sigaction previous;

void OnInterrupt(int) {
    interrupts = interrupts + 1;
    if (interrupts >= 2) {
        // Second Ctrl-C: leave no unfinished file behind and die of the signal as usual.
        if (const char* temp = PendingTempFile()) unlink(temp);
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
}

}  // namespace

TProgress::TProgress(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) == 1) {
    interrupts = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &previous);
    start_ = last_ = std::chrono::steady_clock::now();
}

TProgress::~TProgress() {
    Clear();
    sigaction(SIGINT, &previous, nullptr);
}

bool TProgress::StopRequested() const { return interrupts > 0; }

bool TProgress::StoppedEarly() const { return toldToStop_ && lastDone_ < lastTotal_; }

bool TProgress::Show(int done, int total) {
    lastDone_ = done;
    lastTotal_ = total;
    if (terminal_) {
        auto now = std::chrono::steady_clock::now();
        // At most ten redraws a second, and always the last row.
        if (!drawn_ || done >= total || now - last_ >= std::chrono::milliseconds(100)) {
            last_ = now;
            double secs = std::chrono::duration<double>(now - start_).count();
            double rate = secs > 0 ? done / secs : 0;
            const int width = 30;
            int filled =
                total > 0 ? static_cast<int>(static_cast<long long>(width) * std::max(0, std::min(done, total)) / total)
                          : 0;
            std::string bar(static_cast<std::size_t>(filled), '#');
            bar.append(static_cast<std::size_t>(width - filled), '.');
            std::fprintf(out_, "\r[%s] %d/%d linhas  %.0f linhas/s%s", bar.c_str(), done, total, rate,
                         StopRequested() ? "  (interrompendo)" : "");
            std::fflush(out_);
            drawn_ = true;
        }
    }
    const bool stop = StopRequested();
    toldToStop_ = toldToStop_ || stop;
    return stop;
}

void TProgress::Clear() {
    if (drawn_) {
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
        drawn_ = false;
    }
}

}  // namespace vael::host
