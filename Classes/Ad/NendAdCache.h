#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/RefPtr.h"

class NendAd;
namespace nend_module {
class NendNativeAdClient;
}

// The native-ad clients by API key, and the ad nodes by API key and position, each made on the
// first request and kept until clear(). Screens only lend the nodes as children. GameManager
// owns the game's one cache. Main thread only.
class NendAdCache {
public:
    NendAdCache();
    ~NendAdCache();
    NendAdCache(const NendAdCache&) = delete;
    NendAdCache& operator=(const NendAdCache&) = delete;

    // The client of an API key, made on the first request with that request's spot id; later
    // spot ids for the same key are ignored.
    nend_module::NendNativeAdClient* getClient(const std::string& apiKey, const std::string& spotId);
    // The node at `position` for an API key, made (and loading, through the key's client) on
    // the first request. Null for a negative position.
    NendAd* getAd(const std::string& apiKey, const std::string& spotId, int position);

    // Drops every node, then every client; loads still in flight are dropped with them.
    void clear();
    bool empty() const { return clients_.empty() && nodes_.empty(); }

private:
    // Declared before the nodes, so destroyed after them: the nodes borrow these clients.
    std::map<std::string, std::unique_ptr<nend_module::NendNativeAdClient>> clients_;
    std::map<std::string, std::vector<engine::RefPtr<NendAd>>> nodes_;
};
