// The company schema (db/schema.sql, built into the program) split into statements and adapted
// to one back-end.
#pragma once

#include <string>
#include <vector>

namespace demodb {

enum class Dialect { Sqlite, Postgres };

struct SchemaStatements {
    std::vector<std::string> tables;      // CREATE TABLE, run before the data is loaded
    std::vector<std::string> indexes;     // CREATE INDEX, run after it
    std::vector<std::string> tableNames;  // upper-case names, in schema order
};

// The schema text as written in db/schema.sql.
const std::string& SchemaText();

// Splits a schema text into statements (each ends with ";" at the end of a line; "--" lines are
// comments) and adapts them: for SQLite, COLLATE "C" is dropped and the marker comment
// /*sqlite:WITHOUT ROWID*/ becomes WITHOUT ROWID.
SchemaStatements SplitSchema(const std::string& text, Dialect dialect);

}  // namespace demodb
