#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store behind KeyValueStore::open: every value is held in memory (reads never touch the
// disk) and each write goes to one SQLite table at once.
//
// Durability: the file is in WAL mode with synchronous=NORMAL and each write is its own
// transaction (setStrings writes its pairs in one), so a write survives the process being killed the moment it returns and a power
// cut never corrupts the file; flush() checkpoints the WAL, which syncs it and the database to
// disk, so after flush() a power cut loses nothing either. Writes cost no fsync each (the game
// may store sixty stage copies in a row) and a flush with nothing new to sync costs nothing.
// Where WAL cannot be used the file falls back to a rollback journal with synchronous=FULL,
// which makes every commit durable by itself.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens `path` (":memory:" keeps everything in memory only). A file that is not a database or
    // is corrupt is moved aside after its readable values are copied into a fresh one; a file
    // that can be read but not written is read and then left alone (writes stay in memory); if
    // nothing works the store runs in memory. Never returns null.
    static std::unique_ptr<SqliteKeyValueStore> create(const std::string& path);

    ~SqliteKeyValueStore() override;

    bool getBool(const std::string& key, bool defaultValue) const override;
    int getInt(const std::string& key, int defaultValue) const override;
    std::string getString(const std::string& key, const std::string& defaultValue) const override;
    bool hasKey(const std::string& key) const override;

    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    void setStrings(const std::map<std::string, std::string>& values) override;

    void flush() override;

    const std::string& path() const override { return path_; }
    bool savesToDisk() const override { return !cannotSave_; }

private:
    // Stored type tags, also written to the table's "type" column.
    enum class Type : int { Bool = 0, Int = 1, String = 2 };

    struct Value {
        Type type = Type::String;
        std::int64_t number = 0;
        std::string text;
    };

    explicit SqliteKeyValueStore(std::string path);

    // ReadOnly: the values were read but the file cannot take writes.
    enum class OpenResult { Ok, Damaged, Unavailable, ReadOnly };
    // Immutable reads a file whose WAL index cannot be set up, as of its last checkpoint.
    enum class Access { ReadWrite, ReadOnly, Immutable };
    OpenResult openDatabase(Access access);
    // Reads every row into values_; rows read before a failure stay. Returns the SQLite code.
    int loadValues(const char* query);
    // Reads what a damaged file still holds, from both ends of its table.
    std::map<std::string, Value> salvage();
    void closeDatabase();
    void moveAside() const;

    void put(const std::string& key, Value value);
    bool writeRow(const std::string& key, const Value& value);
    // Notes a failed write; a full disk means progress is not being saved.
    void writeFailed(int rc);
    // Writes the rows of `keys` (with their values in memory) in one transaction; on any
    // failure none of them is written and all are left in unwritten_.
    bool writeRows(const std::set<std::string>& keys);
    const Value* find(const std::string& key, Type type) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool walMode_ = false;
    bool cannotSave_ = false;
    // Writes committed to the WAL since the last checkpoint.
    bool unsynced_ = false;
    std::map<std::string, Value> values_;
    // Keys whose last write did not reach the file (disk full, I/O error); retried by flush().
    std::set<std::string> unwritten_;
};

} // namespace engine
