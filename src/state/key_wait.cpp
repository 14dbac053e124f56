/*
 * The loop has no pause or timeout of its own, so callers block until inkey returns text.
 */
#include "state/key_wait.h"

#include "platform/console.h"

std::string waitForKey() {
    std::string key;
    while (key.empty()) {
        pollHotKeys();
        key = inkey();
    }
    return key;
}
