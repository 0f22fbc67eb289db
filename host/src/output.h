// Where a report's bytes go, with every write checked: a run that could not write all of its
// output fails, and leaves no output file behind.
#pragma once

#include <exception>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace vael::host {

// An output file that appears complete or not at all. A new file, or one that replaces a
// regular file, is written to an unnamed file in the target's folder (O_TMPFILE; a hidden named
// one where the file system has none) that Commit names and renames over the target. A
// regular file the user may not write is refused ("Permission denied"); the new file takes the
// mode (and, where allowed, the owner) of the one it replaces. The old file's other hard links
// keep the old content. Any other existing target (a FIFO, a device) is written directly: a
// rename would replace it with a regular file. A symbolic link is followed: the file it points
// to is replaced and the link stays.
class TOutputFile {
public:
    // Opens for writing; raises rtl::Exception on failure. Messages name the file `shownAs`
    // (default: the target).
    explicit TOutputFile(const std::string& target, const std::string& shownAs = "");
    // A file without a name in $TMPDIR (or /tmp), readable by this user only, that the system
    // removes when it is closed, also when the program is killed: a report bound for a pipe or
    // a terminal waits there until the run has succeeded (TStandardOutput::Copy). Raises
    // rtl::Exception naming the folder when it cannot be made. Messages name the file
    // `shownAs` + " em " + the folder.
    static std::unique_ptr<TOutputFile> Unnamed(const std::string& shownAs);
    ~TOutputFile();  // closes; removes the temporary file unless committed
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Writes all of `data`; false when the system refused (the first failure is kept, and every
    // later write is refused too).
    bool Write(const char* data, std::size_t size);
    bool Failed() const { return error_ != 0; }
    const std::string& Target() const { return target_; }
    int Descriptor() const { return fd_; }  // open until Close

    // Closes the file; raises rtl::Exception naming the target and the reason when any write or
    // the close failed. A temporary file stays until this object goes.
    void Close();
    // Flushes to the disk, closes and renames over the target, with the errors of Close.
    void Commit();
    [[noreturn]] void ThrowWriteError() const;

private:
    TOutputFile() = default;
    std::string target_, shown_, dir_;
    std::string path_;  // the temporary file's name; empty while it has none (O_TMPFILE)
    int fd_ = -1;
    bool direct_ = false;
    bool committed_ = false;
    int error_ = 0;
};

// A buffered std::streambuf over TOutputFile::Write, for the text renderer. A refused write
// makes the stream fail; the file keeps the reason.
class TOutputBuf : public std::streambuf {
public:
    explicit TOutputBuf(TOutputFile& file);
    ~TOutputBuf() override;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();
    TOutputFile& file_;
    std::vector<char> buffer_;
};

// Standard output for a report's bytes, all or nothing: when a write fails and standard output
// is a regular file, the file is cut back to where this run began (its end when it is open for
// appending), then rtl::Exception is raised with the reason.
class TStandardOutput {
public:
    TStandardOutput();
    // A regular file can be cut back, so a report may be written to it as it goes.
    bool Regular() const { return regular_; }
    // From here until Finish or Discard, SIGTERM, SIGHUP and SIGPIPE also cut the file back.
    void BeginStreaming();
    void Write(const char* data, std::size_t size);
    // The whole of a finished file, from its start; its own failed write is raised first.
    void Copy(const TOutputFile& file);
    void Finish();   // flushed to the disk when it is a regular file
    void Discard();  // a failed run: a regular file is cut back

private:
    [[noreturn]] void Fail(int error);
    bool regular_ = false;
    long long start_ = 0;
};

// A buffered std::streambuf over TStandardOutput::Write, for the text renderer. A refused write
// makes the stream fail and is kept: ThrowIfFailed raises it. Nothing is written on destruction
// (a failed run must not add bytes after the cut): Flush before.
class TStandardOutputBuf : public std::streambuf {
public:
    explicit TStandardOutputBuf(TStandardOutput& out);
    void Flush();          // writes what is buffered; then ThrowIfFailed
    void ThrowIfFailed();  // the kept failure, if any

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();
    TStandardOutput& out_;
    std::vector<char> buffer_;
    std::exception_ptr error_;
};

// SIGTERM, SIGHUP and SIGPIPE remove the unfinished temporary file before the program dies of
// the signal as usual. Installed once at start-up.
void RemoveTemporaryFileOnSignals();

// The temporary file that a signal must remove before the program dies (set while one exists;
// read from signal handlers).
const char* PendingTempFile();

}  // namespace vael::host
