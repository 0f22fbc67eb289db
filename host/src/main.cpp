// vael-report: lists, describes and prints the report plug-ins.
//
//   vael-report list
//   vael-report describe NAME
//   vael-report run NAME --db DB [--param NAME=VALUE]... [--params FILE] [--format text|pdf] [-o FILE]
//
// Exit status: 0 done, 1 the run failed (the error message is the last line on standard
// error), 2 the program was called wrongly.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>

#include "commands.h"
#include "dataaccess/connection.h"
#include "runtime/process.h"
#include "output.h"

#ifndef VAEL_DEFAULT_LAYOUT_DIR
#define VAEL_DEFAULT_LAYOUT_DIR "layouts"
#endif

namespace {

namespace fs = std::filesystem;

// Plug-ins sit in ../plugins next to the program's folder (build/bin → build/plugins).
std::string DefaultPluginDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "plugins";
    return (exe.parent_path().parent_path() / "plugins").string();
}

std::string DefaultLayoutDir() {
    const char* env = std::getenv("VAEL_LAYOUT_DIR");
    return env && *env ? env : VAEL_DEFAULT_LAYOUT_DIR;
}

// The message as the last line of standard error: one line, whatever a server or a value put
// into it (values quoted in messages are already cut and escaped where they are quoted).
std::string OneLine(std::string message) {
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
}

// What list and describe printed must have reached standard output.
int CheckedStdout(int status) {
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) != 0 || !std::cout) {
        std::fprintf(stderr, "Não foi possível gravar na saída padrão: %s\n", std::strerror(errno ? errno : EIO));
        return 1;
    }
    return status;
}

void AddFolderOptions(CLI::App* cmd, vael::host::TFolders& folders) {
    cmd->add_option("--plugins", folders.plugins, "folder of the report plug-ins (NAME.so)");
    cmd->add_option("--layouts", folders.layouts, "folder of the report definitions (NAME.toml)");
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define VAEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VAEL_ASAN 1
#endif
#endif
#ifdef VAEL_ASAN
// Sanitizer builds only. The program dlopens libpq (with the TLS of its own dependencies), the
// PDF renderer and the plug-ins; AddressSanitizer's tracking of dynamic TLS blocks
// (__tls_get_addr) then records a bogus block on some runs, and the leak check at exit crashes
// reading it ("Tracer caught signal 11"). Not tracking them only leaves dynamic TLS out of the
// leak check's roots; our code keeps no heap pointers there. ASAN_OPTIONS can still set it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
    using namespace vael::host;
    rtl::SaneStartUp();
    TFolders folders{DefaultPluginDir(), DefaultLayoutDir()};
    TRunRequest request;
    std::vector<std::string> paramTexts;
    std::string paramsFile;

    CLI::App app{"Prints the fixed-asset reports from a company database."};
    app.require_subcommand(1);
    CLI::App* list = app.add_subcommand("list", "one line per report plug-in: name, class, version, title");
    AddFolderOptions(list, folders);
    CLI::App* describe = app.add_subcommand("describe", "parameters and sections of a report");
    describe->add_option("NAME", request.name, "report name")->required();
    AddFolderOptions(describe, folders);
    CLI::App* run = app.add_subcommand("run", "print a report");
    run->add_option("NAME", request.name, "report name")->required();
    run->add_option("--db", request.db, "SQLite file, or PostgreSQL URI / key=value connection text")->required();
    run->add_option("--param", paramTexts, "NAME=VALUE (repeatable)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    run->add_option("--params", paramsFile, "file of NAME=VALUE lines (read before --param)");
    run->add_option("--format", request.format, "text or pdf")->check(CLI::IsMember({"text", "pdf"}));
    run->add_option("-o,--output", request.output, "output file (default: standard output)");
    AddFolderOptions(run, folders);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    RemoveTemporaryFileOnSignals();
    try {
        if (*list) return CheckedStdout(ListReports(folders, std::cout, std::cerr));
        if (*describe) {
            DescribeReport(folders, request.name, std::cout);
            return CheckedStdout(0);
        }
        request.paramsFile = paramsFile;
        if (!paramsFile.empty()) request.params = ReadParamsFile(paramsFile);
        for (const auto& t : paramTexts) request.params.push_back(SplitParam(t));
        const TRunOutcome outcome = RunReport(folders, request);
        // A run with no data is no failure, but say so: the text output is empty and the PDF
        // holds one blank page.
        if (outcome.pages == 0) std::fputs("Nada a imprimir: nenhuma página foi gerada.\n", stderr);
        // A report stopped by Ctrl-C keeps what it printed, but a caller must be able to tell
        // it from a whole one: the status of a program ended by SIGINT, as shells report it.
        if (outcome.stopped) {
            std::fputs("Interrompido: o relatório parou a pedido do usuário.\n", stderr);
            return 128 + SIGINT;
        }
        return 0;
    } catch (const TUsageError& e) {
        std::cout.flush();
        std::fprintf(stderr, "vael-report: %s\n", OneLine(e.what()).c_str());
        return 2;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::fputs("memória insuficiente\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        // Whatever a server, libpq or a report put into the message, the password typed in
        // --db is not shown.
        std::cout.flush();
        std::fprintf(stderr, "%s\n", korm::ScrubPassword(OneLine(e.what()), request.db).c_str());
        return 1;
    }
}
