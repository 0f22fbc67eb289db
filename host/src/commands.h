// The three commands of vael-report.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vael::host {

// A mistake in how the program was called (unknown report or parameter, malformed value):
// exit status 2.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TFolders {
    std::string plugins;  // NAME.so files
    std::string layouts;  // NAME.toml files
};

// One line per plug-in: name, class, version text, title. Returns the exit status.
int ListReports(const TFolders& folders, std::ostream& out, std::ostream& err);

// Parameters (name, caption, type, default) and sections of one report.
void DescribeReport(const TFolders& folders, const std::string& name, std::ostream& out);

struct TRunRequest {
    std::string name;
    std::string db;
    std::vector<std::pair<std::string, std::string>> params;  // in the order given
    std::string format = "text";                              // "text" or "pdf"
    std::string output;                                       // "" = standard output
    std::string paramsFile;  // the --params file read, if any (the output must not replace it)
};

struct TRunOutcome {
    bool stopped = false;  // the run was asked to stop by Ctrl-C
    int pages = 0;         // pages the report printed (0: nothing to print)
};

// Prints one report. Errors raise (rtl::Exception and friends → status 1, TUsageError → 2).
TRunOutcome RunReport(const TFolders& folders, const TRunRequest& request);

// NAME=VALUE lines of a parameter file ('#' comments and blank lines skipped).
std::vector<std::pair<std::string, std::string>> ReadParamsFile(const std::string& path);
// The lines of a parameter file's `content`; messages name the file `path` and the line.
std::vector<std::pair<std::string, std::string>> ParseParamsText(const std::string& content, const std::string& path);
// One NAME=VALUE text.
std::pair<std::string, std::string> SplitParam(const std::string& text);

}  // namespace vael::host
