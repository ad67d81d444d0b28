#pragma once
// Move-only owners of SQLite's connection and statement objects.
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace ts {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};

// Closing a connection finishes its last checkpoint; statements must go first (declare them after it).
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

}  // namespace ts
