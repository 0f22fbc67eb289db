// An output file that appears complete or not at all: everything is written to a temporary
// file in the target's folder, which is renamed over the target only when the run succeeded.
#pragma once

#include <string>

namespace vael::host {

class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& target);  // creates the temporary file; raises on failure
    ~TAtomicFile();                                   // removes the temporary file unless committed
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    const std::string& TempPath() const { return temp_; }
    void Commit();  // renames the temporary file to the target

private:
    std::string target_, temp_;
    bool committed_ = false;
};

// The temporary file that a second Ctrl-C must remove before the program dies (set while one
// exists; read from the signal handler).
const char* PendingTempFile();

}  // namespace vael::host
