#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

// Persistent booleans, integers and strings per key, backed by one SQLite file.
//
// A write is visible to the next read at once; flush() makes every write so far durable. A
// process killed at any moment never leaves a corrupt store and never loses a flushed value.
// Only a file SQLite calls damaged (not a database, corrupt) is moved aside with a timestamp,
// after every value that can still be read is copied into the fresh store that replaces it. A
// file the game may read but not write (permissions, a read-only folder) and a full disk keep
// their values readable; writes then stay in memory and savesToDisk() turns false.
class KeyValueStore {
public:
    // Opens or creates the store at `path`. Never returns null: on failure to open the file
    // even after moving it aside, the store keeps values in memory only (and logs it).
    static std::unique_ptr<KeyValueStore> open(const std::string& path);

    // The store the game uses: "store.sqlite" in FileUtils' writable directory, opened on first use.
    static KeyValueStore& shared();
    // Closes the shared store (flushing it); the next shared() reopens it. Shutdown and tests.
    static void closeShared();

    virtual ~KeyValueStore() = default;

    virtual bool getBool(const std::string& key, bool defaultValue) const = 0;
    virtual int getInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool hasKey(const std::string& key) const = 0;

    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    // Writes every pair in one transaction: a process killed at any moment, or a write that
    // fails part way, leaves the file with all of them or with none (the values are readable
    // at once either way, and retried by flush() when they did not reach the file).
    virtual void setStrings(const std::map<std::string, std::string>& values) = 0;

    // Makes every write so far durable.
    virtual void flush() = 0;

    // The file behind the store ("" when it lives in memory only).
    virtual const std::string& path() const = 0;

    // False once writes cannot reach the file the store was asked for (read-only file or
    // folder, full disk, no file at all): the game tells the player progress will not be saved.
    virtual bool savesToDisk() const = 0;
};

} // namespace engine
