#include "SqliteKeyValueStore.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kSelectAll = "SELECT key, type, value FROM kv";
// The files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

// Codes that say the file's content is unusable, as opposed to the file being busy, read-only
// or the disk full (where moving a healthy store aside would lose the player's progress).
bool isDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA:
        return true;
    default:
        return false;
    }
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::string path) : path_(std::move(path)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    flush();
    closeDatabase();
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::create(const std::string& path) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path));
    if (path.empty()) {
        return store;
    }
    OpenResult result = store->openDatabase();
    if (result == OpenResult::Damaged) {
        store->closeDatabase();
        store->values_.clear();
        store->moveAside();
        result = store->openDatabase();
    }
    if (result != OpenResult::Ok) {
        log("store %s cannot be used; keeping values in memory only", path.c_str());
        store->closeDatabase();
        store->values_.clear();
        store->path_.clear();
    }
    return store;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::openDatabase() {
    bool existed = exists(path_);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log("store %s: cannot open: %s", path_.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return existed ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    // A second copy of the game holding the file for a moment must not look like damage.
    sqlite3_busy_timeout(db_, 2000);

    auto fail = [this](const char* what, int code) {
        log("store %s: %s: %s", path_.c_str(), what, sqlite3_errmsg(db_));
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(check);
        return fail("quick check", rc);
    }
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(check, 0)) {
            verdict = reinterpret_cast<const char*>(text);
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) {
        return fail("quick check", rc);
    }
    if (verdict != "ok") {
        log("store %s: quick check failed: %s", path_.c_str(), verdict.c_str());
        return OpenResult::Damaged;
    }

    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(mode, 0);
        walMode_ = text && std::string(reinterpret_cast<const char*>(text)) == "wal";
    }
    sqlite3_finalize(mode);
    rc = sqlite3_exec(db_, walMode_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail("set synchronous", rc);
    }
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail("create table", rc);
    }
    if (!loadValues()) {
        return fail("read values", sqlite3_errcode(db_));
    }
    rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        return fail("prepare write", rc);
    }
    return OpenResult::Ok;
}

bool SqliteKeyValueStore::loadValues() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return false;
    }
    int rc;
    int skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        std::string key(reinterpret_cast<const char*>(keyText), static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        int tag = sqlite3_column_int(select, 1);
        int storage = sqlite3_column_type(select, 2);
        Value value;
        if ((tag == static_cast<int>(Type::Bool) || tag == static_cast<int>(Type::Int)) && storage == SQLITE_INTEGER) {
            value.type = static_cast<Type>(tag);
            value.number = sqlite3_column_int64(select, 2);
        } else if (tag == static_cast<int>(Type::String) && storage == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(select, 2);
            value.type = Type::String;
            value.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        } else {
            ++skipped;
            continue;
        }
        values_[std::move(key)] = std::move(value);
    }
    sqlite3_finalize(select);
    if (skipped > 0) {
        log("store %s: ignored %d values of unknown type", path_.c_str(), skipped);
    }
    return rc == SQLITE_DONE;
}

void SqliteKeyValueStore::closeDatabase() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    walMode_ = false;
    unsynced_ = false;
}

void SqliteKeyValueStore::moveAside() const {
    std::string base = path_ + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const char* suffix : kCompanions) {
            taken = taken || exists(target + suffix);
        }
        if (!taken) {
            break;
        }
        target = base + "-" + std::to_string(n);
    }
    for (const char* suffix : kCompanions) {
        std::string from = path_ + suffix;
        if (!exists(from)) {
            continue;
        }
        std::error_code ec;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            log("store: cannot move %s aside: %s", from.c_str(), ec.message().c_str());
        }
    }
    log("store %s was damaged; moved it to %s and started a fresh store", path_.c_str(), target.c_str());
}

const SqliteKeyValueStore::Value* SqliteKeyValueStore::find(const std::string& key, Type type) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
}

bool SqliteKeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    const Value* v = find(key, Type::Bool);
    return v ? v->number != 0 : defaultValue;
}

int SqliteKeyValueStore::getInt(const std::string& key, int defaultValue) const {
    const Value* v = find(key, Type::Int);
    if (!v || v->number < std::numeric_limits<int>::min() || v->number > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(v->number);
}

std::string SqliteKeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    const Value* v = find(key, Type::String);
    return v ? v->text : defaultValue;
}

bool SqliteKeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SqliteKeyValueStore::setBool(const std::string& key, bool value) {
    put(key, Value{Type::Bool, value ? 1 : 0, {}});
}

void SqliteKeyValueStore::setInt(const std::string& key, int value) { put(key, Value{Type::Int, value, {}}); }

void SqliteKeyValueStore::setString(const std::string& key, const std::string& value) {
    put(key, Value{Type::String, 0, value});
}

void SqliteKeyValueStore::setStrings(const std::map<std::string, std::string>& values) {
    std::set<std::string> keys;
    for (const auto& [key, value] : values) {
        values_[key] = Value{Type::String, 0, value};
        keys.insert(key);
    }
    if (db_ && !keys.empty()) {
        writeRows(keys);
    }
}

bool SqliteKeyValueStore::writeRows(const std::set<std::string>& keys) {
    bool written = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) {
        log("store %s: cannot begin a transaction: %s", path_.c_str(), sqlite3_errmsg(db_));
    }
    for (auto it = keys.begin(); written && it != keys.end(); ++it) {
        auto value = values_.find(*it);
        written = value == values_.end() || writeRow(*it, value->second);
    }
    if (written && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log("store %s: cannot commit %zu values: %s", path_.c_str(), keys.size(), sqlite3_errmsg(db_));
        written = false;
    }
    if (!written) {
        // Nothing of the batch stays in the file; every key of it is tried again, together.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        unwritten_.insert(keys.begin(), keys.end());
        return false;
    }
    for (const std::string& key : keys) {
        unwritten_.erase(key);
    }
    return true;
}

void SqliteKeyValueStore::put(const std::string& key, Value value) {
    Value& slot = values_[key];
    slot = std::move(value);
    if (!db_) {
        return;
    }
    if (writeRow(key, slot)) {
        unwritten_.erase(key);
    } else {
        unwritten_.insert(key);
    }
}

bool SqliteKeyValueStore::writeRow(const std::string& key, const Value& value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
    if (value.type == Type::String) {
        sqlite3_bind_text64(upsert_, 3, value.text.data(), value.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        sqlite3_bind_int64(upsert_, 3, value.number);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        // Logged once per key until it is written; the value stays readable from memory.
        if (unwritten_.count(key) == 0) {
            log("store %s: cannot write %s: %s", path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
        }
        return false;
    }
    unsynced_ = true;
    return true;
}

void SqliteKeyValueStore::flush() {
    if (!db_) {
        return;
    }
    // Keys that did not reach the file go again in one transaction, so that the pairs of a
    // setStrings are never split.
    if (!unwritten_.empty()) {
        writeRows(std::set<std::string>(unwritten_));
    }
    if (!walMode_ || !unsynced_) {
        return;
    }
    // A full checkpoint syncs the WAL first and then the database it was copied into.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        unsynced_ = false;
    } else {
        log("store %s: flush failed: %s", path_.c_str(), sqlite3_errmsg(db_));
    }
}

} // namespace engine
