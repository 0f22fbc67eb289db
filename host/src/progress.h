// The progress indicator of a run and the Ctrl-C rule: while a run is going, the first SIGINT
// asks the report to stop (CSLShowProgress answers true from then on), the second one ends the
// program at once (removing the unfinished output file).
#pragma once

#include <chrono>
#include <cstdio>

namespace vael::host {

class TProgress {
public:
    // Draws a bar on `out` only when it is a terminal.
    explicit TProgress(std::FILE* out);
    ~TProgress();  // restores the previous SIGINT handling
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // The report's progress call: rows done, total rows; true asks the report to stop.
    bool Show(int done, int total);
    // Removes the bar from the screen (before anything else is written to it).
    void Clear();
    bool StopRequested() const;
    // The report obeyed a stop: it was told to stop, and its last progress call came before
    // its last row. A report that went on to the end printed everything, Ctrl-C or not.
    bool StoppedEarly() const;

private:
    std::FILE* out_;
    bool terminal_;
    bool drawn_ = false;
    bool toldToStop_ = false;
    int lastDone_ = 0, lastTotal_ = 0;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace vael::host
