// vael-demo-db: writes the demo company database to a SQLite file or a PostgreSQL database.
//
//   vael-demo-db create OUT [--scale N] [--seed S] [--force]
//
// OUT is a SQLite file path, or a PostgreSQL connection (a postgresql:// URI or a libpq
// key=value text). Passwords come from libpq's usual sources and are never printed.
// Exit status: 0 done, 1 the load failed, 2 the program was called wrongly.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>

#include "dataaccess/connection.h"
#include "runtime/process.h"
#include "demo.h"

namespace {

// A load killed by SIGINT, SIGTERM or SIGHUP leaves no temporary file behind.
void OnTerminatingSignal(int sig) {
    if (const char* temp = demodb::PendingOutput()) unlink(temp);
    signal(sig, SIG_DFL);
    raise(sig);
}

void RemoveTemporaryFileOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnTerminatingSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;  // nohup
        sigaction(sig, &sa, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rtl::SaneStartUp();
    CLI::App app{"Gera o banco de dados da empresa de demonstração do patrimônio."};
    app.require_subcommand(1);
    auto* create = app.add_subcommand("create", "cria o banco de dados de demonstração em OUT");
    std::string out;
    demodb::Options opt;
    std::string seedText = "1";
    bool force = false;
    create->add_option("OUT", out, "arquivo SQLite ou conexão PostgreSQL (URI postgresql:// ou texto chave=valor)")
        ->required();
    create->add_option("--scale", opt.scale, "multiplica os bens de cada estabelecimento (padrão 1)")
        ->check(CLI::Range(1, 1000000));
    // Read strictly here: CLI11 wraps "-1" and saturates numbers beyond the type's range.
    create
        ->add_option("--seed", seedText,
                     "semente das escolhas pseudoaleatórias, de 0 a 18446744073709551615 (padrão 1)")
        ->check([&opt](const std::string& text) -> std::string {
            const char* end = text.data() + text.size();
            auto r = std::from_chars(text.data(), end, opt.seed);
            if (text.empty() || r.ec != std::errc() || r.ptr != end)
                return "'" + text + "' não é uma semente válida (um inteiro de 0 a 18446744073709551615)";
            return "";
        });
    create->add_flag("--force", force, "substitui um arquivo SQLite existente");
    bool verbose = false;
    create->add_flag("--verbose", verbose, "mostra o tempo de cada fase");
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
    const auto t0 = std::chrono::steady_clock::now();
    if (verbose)
        opt.log = [t0](const std::string& phase) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::fprintf(stderr, "%8.1f s  %s\n", s, phase.c_str());
        };
    try {
        const auto counts = demodb::CreateDemoDatabase(out, opt, force);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::int64_t total = 0;
        for (const auto& [table, n] : counts) {
            std::printf("%-28s %12lld\n", table.c_str(), static_cast<long long>(n));
            total += n;
        }
        std::printf("%-28s %12lld\n", "total de linhas", static_cast<long long>(total));
        std::printf("concluído em %.1f s\n", secs);
    } catch (const std::bad_alloc&) {
        std::cerr << "vael-demo-db: memória insuficiente\n";
        return 1;
    } catch (const std::exception& e) {
        // Whatever the server or libpq put into the message, the password typed in OUT is
        // not shown.
        std::cerr << "vael-demo-db: " << korm::ScrubPassword(e.what(), out) << "\n";
        return 1;
    }
    return 0;
}
