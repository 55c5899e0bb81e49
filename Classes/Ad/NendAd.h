#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"

namespace nend_module {
class NendNativeAdClient;
class NendNativeAdBinder;
} // namespace nend_module

// A reusable native-ad box of 600 × 400, positioned by its middle: the ad image, the
// advertising-explicit text in the top band and the short title at the bottom left. It loads
// its ad once, when it is built, through the client it is given. NendAdCache (behind
// GameManager::getNendAd) keeps one per placement and position; screens only lend them as
// children.
class NendAd : public engine::Node {
public:
    // Returned with one reference held by the caller (not autoreleased), or null (also for a
    // null client). `client` is lent: it must outlive the node's use of it.
    static NendAd* create(nend_module::NendNativeAdClient* client, int position);
    using engine::Node::init;
    virtual bool init(nend_module::NendNativeAdClient* client, int position);

    // Points the ad kit at the house-ad source of the settings (unless a source is already set)
    // and opens tapped ads through the host. Every user of the kit calls it before making a
    // client.
    static void installKit();

    // The client of this node's placement, lent by whoever made the node; not owned.
    nend_module::NendNativeAdClient* client = nullptr;
    // Names this node's three ad children for the kit.
    std::unique_ptr<nend_module::NendNativeAdBinder> binder;

protected:
    NendAd();
    ~NendAd() override;

private:
    // The load's answer holds this weakly: it never reaches a node that is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
