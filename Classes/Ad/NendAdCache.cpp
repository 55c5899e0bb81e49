#include "Ad/NendAdCache.h"

#include <utility>

#include "Ad/NendAd.h"
#include "nend_module/NendNativeAdClient.h"

NendAdCache::NendAdCache() = default;

NendAdCache::~NendAdCache()
{
    clear();
}

nend_module::NendNativeAdClient* NendAdCache::getClient(const std::string& apiKey,
                                                        const std::string& spotId)
{
    auto found = clients_.find(apiKey);
    if (found != clients_.end()) {
        return found->second.get();
    }
    NendAd::installKit();
    auto client = std::make_unique<nend_module::NendNativeAdClient>(apiKey, spotId, 0);
    nend_module::NendNativeAdClient* lent = client.get();
    clients_.emplace(apiKey, std::move(client));
    return lent;
}

NendAd* NendAdCache::getAd(const std::string& apiKey, const std::string& spotId, int position)
{
    if (position < 0) {
        return nullptr;
    }
    const auto wanted = static_cast<std::size_t>(position);
    std::vector<engine::RefPtr<NendAd>>& nodes = nodes_[apiKey];
    while (nodes.size() <= wanted) {
        // Every node made here gets the position asked for; users ask for 0, 1, 2 in turn.
        NendAd* node = NendAd::create(getClient(apiKey, spotId), position);
        if (!node) {
            break;
        }
        nodes.emplace_back(node);
        node->release(); // create() handed over one reference; the cache now holds its own
    }
    return nodes.size() > wanted ? nodes[wanted].get() : nullptr;
}

void NendAdCache::clear()
{
    // Nodes first: their pending answers go with them, then with the clients.
    nodes_.clear();
    clients_.clear();
}
