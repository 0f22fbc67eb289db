#include "demo_databases.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "demo.h"
#include "testing/pg.h"

namespace demotest {

namespace {

namespace fs = std::filesystem;

struct Databases {
    std::string sqlitePath, pgConnInfo;
    fs::path dir;
    std::unique_ptr<vael::testing::TempPgDatabase> pg;

    Databases() {
        dir = fs::temp_directory_path() / ("vael-db-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        sqlitePath = (dir / "demo.db").string();
        demodb::CreateDemoDatabase(sqlitePath, demodb::Options{}, false);
        if (const std::string server = vael::testing::TestServer(); !server.empty()) {
            pg = std::make_unique<vael::testing::TempPgDatabase>(server, "vael_db_test_");
            pgConnInfo = pg->ConnInfo();
            demodb::CreateDemoDatabase(pgConnInfo, demodb::Options{}, false);
        }
    }

    ~Databases() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Databases& Instance() {
    static Databases db;
    return db;
}

}  // namespace

const std::string& SqliteDemo() { return Instance().sqlitePath; }
const std::string& PgDemo() { return Instance().pgConnInfo; }

std::shared_ptr<korm::TConnection> Open(bool pg) { return korm::OpenConnection(pg ? PgDemo() : SqliteDemo()); }

}  // namespace demotest
