// sql_log DELIVERABLE DB [NAME=VALUE...]: prints the deliverable on DB in this process, as the
// host would, and writes to standard output every statement the run sent, in order, with its
// values written in as SQL literals, one statement per line ending in ";". Fed to the database's
// own shell (sqlite3, psql), it is the report's SQL without the report: scripts/bench-all.sh
// times the two against each other. The report's pages go nowhere.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "dataaccess/connection.h"
#include "runtime/datetime.h"
#include "testing/report_run.h"

namespace {

std::string Literal(const rtl::Variant& v) {
    using K = rtl::Variant::Kind;
    switch (v.kind()) {
    case K::Null: return "NULL";
    case K::Boolean: return v.asBool() ? "1" : "0";
    case K::Integer: return std::to_string(v.asInt());
    case K::Float: {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v.asFloat());
        return std::string(buf, r.ptr);
    }
    case K::DateTime: return "'" + rtl::DateTimeToIso(v.asDateTime()) + "'";
    case K::String: {
        std::string out = "'";
        for (char c : v.asString()) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    case K::Array: break;
    }
    throw std::runtime_error("a list is no SQL value");
}

// The text with each "?" marker outside quotes replaced by the next value; newlines become
// blanks so that one statement is one line.
std::string Inline(const std::string& sql, const rtl::VariantArray& values) {
    std::string out;
    std::size_t next = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?' && next < values.size()) {
            out += Literal(values[next++]);
        } else {
            out += (c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DELIVERABLE DB [NAME=VALUE...]\n", argv[0]);
        return 2;
    }
    try {
        const std::string deliverable = argv[1];
        vael::testing::Params params;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            const auto eq = a.find('=');
            if (eq == std::string::npos) throw std::runtime_error("not NAME=VALUE: " + a);
            params[a.substr(0, eq)] = a.substr(eq + 1);
        }
        korm::SetDefaultConnection(korm::OpenConnection(argv[2]));
        korm::SetStatementHook([](korm::TConnection&, const std::string& sql, const rtl::VariantArray& values) {
            std::cout << Inline(sql, values) << ";\n";
        });
        vael::testing::Plugin plugin(deliverable);
        auto report = vael::testing::PrepareReport(deliverable, params);
        report->SetPageSink([](const korm::TPageLog&) {});
        plugin.Imprimir(*report);
        report->FinishPrint();
        korm::SetStatementHook(nullptr);
        korm::SetDefaultConnection(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
