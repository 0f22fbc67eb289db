/*
 * Builds the demo database on SQLite in a scratch folder named after the prefix and process id.
 * When TestServer names a server, it builds the same database again in a temporary PostgreSQL
 * database. The destructor removes the folder and then drops that database.
 */
#include "testing/demo_company.h"

#include <unistd.h>

#include <system_error>

#include "demo.h"

namespace fs = std::filesystem;

namespace vael::testing {

DemoCompany::DemoCompany(const std::string& prefix)
    : dir_(fs::temp_directory_path() / (prefix + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    sqlite_ = (dir_ / "demo.db").string();
    demodb::CreateDemoDatabase(sqlite_, demodb::Options{}, false);
    if (const std::string server = TestServer(); !server.empty()) {
        pgDb_ = std::make_unique<TempPgDatabase>(server, prefix);
        pg_ = pgDb_->ConnInfo();
        demodb::CreateDemoDatabase(pg_, demodb::Options{}, false);
    }
}

DemoCompany::~DemoCompany() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir_, ec);
    pgDb_.reset();
}

}  // namespace vael::testing
