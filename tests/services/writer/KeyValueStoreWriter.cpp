// Writes to the store at argv[1] and flushes in a loop until killed, printing the counter of each
// completed flush on stdout. It resumes from the counter found in the store.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <store file>\n", argv[0]);
        return 2;
    }
    engine::setLogToStderr(false);
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(argv[1]);
    for (int i = store->getInt("Counter", 0) + 1;; ++i) {
        store->setInt("Counter", i);
        // Lengths that vary by thousands of bytes move rows across pages.
        std::string text = "値" + std::to_string(i) + ":" + std::string(static_cast<size_t>(i * 37 % 3000), 'x');
        store->setString("Text", text);
        store->setBool("Odd", i % 2 == 1);
        store->setString("Stage" + std::to_string(i % 60 + 1) + "Json", text);
        // Half of the rounds flush, so kills also land between unflushed writes.
        if (i % 2 == 0) {
            store->flush();
            std::string line = std::to_string(i) + "\n";
            if (write(STDOUT_FILENO, line.data(), line.size()) < 0) {
                return 1;
            }
        }
    }
}
