/*
 * Keeps the process-wide store, opened in the writable folder on first use, and hides which kind
 * of store open() makes.
 */
#include "engine/KeyValueStore.h"

#include "SqliteKeyValueStore.h"
#include "engine/FileUtils.h"

namespace engine {

namespace {

std::unique_ptr<KeyValueStore>& sharedStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path) {
    return SqliteKeyValueStore::create(path);
}

KeyValueStore& KeyValueStore::shared() {
    std::unique_ptr<KeyValueStore>& store = sharedStore();
    // After closeShared() the next call opens the file again.
    if (!store) {
        store = open(FileUtils::getInstance().getWritablePath() + "store.sqlite");
    }
    return *store;
}

void KeyValueStore::closeShared() {
    // The destructor flushes.
    sharedStore().reset();
}

} // namespace engine
