// vael-demo-db: writes the demo company database to a SQLite file or a PostgreSQL database.
//
//   vael-demo-db create OUT [--scale N] [--seed S] [--force]
//
// OUT is a SQLite file path, or a PostgreSQL connection (a postgresql:// URI or a libpq
// key=value text). Passwords come from libpq's usual sources and are never printed.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "demo.h"

int main(int argc, char** argv) {
    CLI::App app{"Gera o banco de dados da empresa de demonstração do patrimônio."};
    app.require_subcommand(1);
    auto* create = app.add_subcommand("create", "cria o banco de dados de demonstração em OUT");
    std::string out;
    demodb::Options opt;
    bool force = false;
    create->add_option("OUT", out, "arquivo SQLite ou conexão PostgreSQL (URI postgresql:// ou texto chave=valor)")
        ->required();
    create->add_option("--scale", opt.scale, "multiplica os bens de cada estabelecimento (padrão 1)")
        ->check(CLI::Range(1, 1000000));
    create->add_option("--seed", opt.seed, "semente das escolhas pseudoaleatórias (padrão 1)");
    create->add_flag("--force", force, "substitui um arquivo SQLite existente");
    bool verbose = false;
    create->add_flag("--verbose", verbose, "mostra o tempo de cada fase");
    CLI11_PARSE(app, argc, argv);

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
    } catch (const std::exception& e) {
        std::cerr << "vael-demo-db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
