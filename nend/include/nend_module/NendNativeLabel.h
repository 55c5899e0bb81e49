#pragma once

#include "engine/Label.h"

namespace nend_module {

// An ordinary system-font label that the kit fills with an ad's text when it renders.
class NendNativeLabel : public engine::Label {
public:
    static NendNativeLabel* create();

protected:
    NendNativeLabel() = default;
    ~NendNativeLabel() override;
};

} // namespace nend_module
