#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"

// The bar that closes the chat once a stage's answer has been shown: back to the stage list,
// share the success, and on to the next stage. Positioned by its centre; as large as its
// background picture.
class AnswerFooter : public engine::Node {
public:
    // `title` is the stage's title, accepted and not shown.
    static AnswerFooter* create(std::string title, std::function<void()> onNext, std::function<void()> onStage);
    virtual bool init(std::string title, std::function<void()> onNext, std::function<void()> onStage);

    // What the share button hands to the host.
    static constexpr const char* kShareText = "ダメ男をつかまえました！\n#zanmo男";

private:
    AnswerFooter() = default;
    // init(...) above does not hide the base's argument-less init.
    using engine::Node::init;
};
