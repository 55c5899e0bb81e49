/*
 * Keeps typed values in a map in memory, with a copy in an SQLite file. Reads are answered from
 * the map; a setter changes the map first and then writes the row, and keys whose write failed
 * wait in unwritten_ for flush(). create() settles for what the file allows: read and write,
 * read-only, immutable, or a fresh file after a damaged one was salvaged and moved aside. A null
 * db_ means the setters change memory alone. In WAL mode commits are not synced at once, so
 * flush() has to run for them to outlast a power loss.
 */
#include "SqliteKeyValueStore.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The type column holds the numbers of the Type enum, so changing those numbers would misread
// existing files.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kSelectAll = "SELECT key, type, value FROM kv";
// The files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

// Only these say the file's content is unusable; a busy, read-only or full file, or one the game
// may not open, holds the player's progress and must never be moved aside.
bool isDamage(int rc) {
    // The low byte is the primary code, with or without extended detail: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool exists(const std::string& path) {
    // Looks at the link itself, so a dangling symlink counts as existing; a path that cannot be
    // examined counts as absent.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A URI naming `path` with immutable=1: read without locks or the WAL index.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        // These characters have a meaning of their own in a URI: a ? in the path becomes %3F,
        // three characters and the terminator.
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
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
    // An empty path gives a store that lives in memory, without a database or a log line.
    if (path.empty()) {
        return store;
    }
    // Noted before opening, because the read-write open creates a missing file. Where no file
    // existed there is nothing to read, so the read-only attempts are skipped.
    bool existed = exists(path);
    OpenResult result = store->openDatabase(Access::ReadWrite);
    if (result == OpenResult::Unavailable && existed) {
        // The file may still be readable where it may not be written.
        store->closeDatabase();
        store->values_.clear();
        result = store->openDatabase(Access::ReadOnly);
    }
    if (result == OpenResult::Unavailable && existed) {
        // A WAL file a reader may not set up (its index cannot be written): read the database
        // as it was last checkpointed, which a clean exit always leaves whole.
        store->closeDatabase();
        store->values_.clear();
        result = store->openDatabase(Access::Immutable);
    }
    if (result == OpenResult::Damaged) {
        store->closeDatabase();
        store->values_.clear();
        // The order keeps the data: values are read from the damaged file before it is moved, and
        // the move frees the path for a new database.
        std::map<std::string, Value> saved = store->salvage();
        store->moveAside();
        result = store->openDatabase(Access::ReadWrite);
        if (result == OpenResult::Ok && !saved.empty()) {
            std::set<std::string> keys;
            for (auto& [key, value] : saved) {
                keys.insert(key);
                store->values_[key] = std::move(value);
            }
            store->writeRows(keys);
            store->flush();
            log("store %s: kept %zu values that could still be read", path.c_str(), keys.size());
        }
    }
    // The values read stay in memory; closing the database makes put() skip the file.
    if (result == OpenResult::ReadOnly) {
        log("store %s can be read but not written; progress will not be saved", path.c_str());
        store->closeDatabase();
        store->cannotSave_ = true;
    } else if (result != OpenResult::Ok) {
        log("store %s cannot be used; keeping values in memory only", path.c_str());
        store->closeDatabase();
        store->values_.clear();
        store->path_.clear();
        store->cannotSave_ = true;
    }
    return store;
}

// Checks the file, loads its values and then prepares it for writing. On failure db_ may stay open
// for the caller to close, as create() does before a new attempt and before returning without Ok.
// Damaged leads to salvage, Unavailable to a weaker access, and ReadOnly keeps the loaded values.
SqliteKeyValueStore::OpenResult SqliteKeyValueStore::openDatabase(Access access) {
    const bool readOnly = access != Access::ReadWrite;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path_;
    if (access == Access::Immutable) {
        flags |= SQLITE_OPEN_URI;
        name = immutableUri(path_);
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        log("store %s: cannot open: %s", path_.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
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
    // The first row says ok or names the first problem found.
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

    // The values are read before anything is written, so that a file that takes no writes
    // (read-only, full disk) still gives the player's progress back.
    bool hasTable = false;
    sqlite3_stmt* table = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'", -1, &table,
                           nullptr) == SQLITE_OK) {
        hasTable = sqlite3_step(table) == SQLITE_ROW;
    }
    sqlite3_finalize(table);
    if (hasTable) {
        rc = loadValues(kSelectAll);
        if (rc != SQLITE_DONE) {
            return fail("read values", rc);
        }
    }
    // SQLite opens a write-protected file read-only even when asked for read-write, so the
    // connection itself is asked.
    if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
        return OpenResult::ReadOnly;
    }
    // From here on the values are loaded, so a failure other than damage still counts as readable.
    auto cannotWrite = [&](const char* what, int code) {
        OpenResult result = fail(what, code);
        return result == OpenResult::Damaged ? result : OpenResult::ReadOnly;
    };

    sqlite3_stmt* mode = nullptr;
    // The answer is the mode in force, which may stay another one where WAL is not possible; that
    // is not an error.
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(mode, 0);
        walMode_ = text && std::string(reinterpret_cast<const char*>(text)) == "wal";
    }
    sqlite3_finalize(mode);
    // With WAL, NORMAL leaves the syncing to checkpoints, which flush() runs; without it, FULL
    // syncs at each commit.
    rc = sqlite3_exec(db_, walMode_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return cannotWrite("set synchronous", rc);
    }
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return cannotWrite("create table", rc);
    }
    rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        return cannotWrite("prepare write", rc);
    }
    return OpenResult::Ok;
}

// Adds the rows of `query` (key, type, value) to values_ and returns SQLITE_DONE when the end was
// reached. Rows read before an error stay in the map, which salvage() relies on. A row without a
// key, or whose storage does not fit its type tag, is counted and passed over.
int SqliteKeyValueStore::loadValues(const char* query) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, query, -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        return rc;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        if (!keyText) {
            ++skipped;
            continue;
        }
        // The length comes from the column, so a key with embedded zero bytes is kept whole.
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
    return rc;
}

std::map<std::string, SqliteKeyValueStore::Value> SqliteKeyValueStore::salvage() {
    std::map<std::string, Value> saved;
    // A read-only connection leaves the WAL companions it made behind; they are not the file's.
    const std::string wal = path_ + "-wal";
    const std::string shm = path_ + "-shm";
    // Checked before opening, so that companions which were already there are not removed below.
    const bool hadWal = exists(wal);
    const bool hadShm = exists(shm);
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // A scan stops at the first damaged page; the second one, from the other end, reads
        // the rows that lie behind it.
        if (loadValues("SELECT key, type, value FROM kv ORDER BY rowid") != SQLITE_DONE) {
            loadValues("SELECT key, type, value FROM kv ORDER BY rowid DESC");
        }
    }
    closeDatabase();
    std::error_code ec;
    if (!hadWal) {
        fs::remove(wal, ec);
    }
    if (!hadShm) {
        fs::remove(shm, ec);
    }
    saved.swap(values_);
    return saved;
}

void SqliteKeyValueStore::closeDatabase() {
    // The statement goes first: sqlite3_close() refuses while one is open. Finalizing null does
    // nothing, so this works after a failed open too.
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
    // rename() would replace a file of the same name, so a name is used when it is free with each
    // suffix; a second damaged store in the same second gets -2, the next -3.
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
        // The suffix stays at the end of the new name, so SQLite can still pair the moved database
        // with its WAL.
        fs::rename(from, target + suffix, ec);
        if (ec) {
            log("store: cannot move %s aside: %s", from.c_str(), ec.message().c_str());
        }
    }
    log("store %s was damaged; moved it to %s and started a fresh store", path_.c_str(), target.c_str());
}

// A value of another type counts as absent, so the getters give their default, while hasKey() is
// true for it.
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
    // Numbers are held in 64 bits: 3000000000 does not fit an int, so the default is returned
    // instead of a cut value.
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
        // Memory is updated for the whole batch first, since writeRows() reads the values from
        // there.
        values_[key] = Value{Type::String, 0, value};
        keys.insert(key);
    }
    if (db_ && !keys.empty()) {
        writeRows(keys);
    }
}

bool SqliteKeyValueStore::writeRows(const std::set<std::string>& keys) {
    // IMMEDIATE takes the write lock now, so another process holding it is met here and not
    // halfway through the batch.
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
        // The error code is read before ROLLBACK replaces it.
        writeFailed(sqlite3_extended_errcode(db_));
        // Nothing of the batch stays in the file; every key of it is tried again, together.
        if (!sqlite3_get_autocommit(db_)) {
            // Some errors, such as a full disk, can end the transaction by themselves, and a
            // ROLLBACK would then fail.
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

// The map is changed whatever happens to the file, so a read after a failed write gives the new
// value.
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

// Called from put() the row commits by itself; within writeRows() it belongs to the open
// transaction.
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
        writeFailed(rc);
        // Logged once per key until it is written; the value stays readable from memory.
        if (unwritten_.count(key) == 0) {
            log("store %s: cannot write %s: %s", path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
        }
        return false;
    }
    unsynced_ = true;
    return true;
}

void SqliteKeyValueStore::writeFailed(int rc) {
    int primary = rc & 0xff;
    // A busy database is not in this list: its lock passes, and flush() tries the keys again.
    // cannotSave_ keeps the message to one line; it does not stop later writes.
    if ((primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_IOERR) && !cannotSave_) {
        log("store %s: the disk takes no more writes; progress will not be saved", path_.c_str());
        cannotSave_ = true;
    }
}

void SqliteKeyValueStore::flush() {
    if (!db_) {
        return;
    }
    // Keys that did not reach the file go again in one transaction, so that the pairs of a
    // setStrings are never split.
    if (!unwritten_.empty()) {
        // A copy, because writeRows() erases keys from unwritten_ while it walks the set it was
        // given.
        writeRows(std::set<std::string>(unwritten_));
    }
    // Outside WAL mode each commit was synced already.
    if (!walMode_ || !unsynced_) {
        return;
    }
    // A full checkpoint syncs the WAL first and then the database it was copied into.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    // On failure, for example while another connection holds the database, unsynced_ stays set and
    // the next flush() tries again.
    if (rc == SQLITE_OK) {
        unsynced_ = false;
    } else {
        log("store %s: flush failed: %s", path_.c_str(), sqlite3_errmsg(db_));
    }
}

} // namespace engine
