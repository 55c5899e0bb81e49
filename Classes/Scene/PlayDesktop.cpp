#include "Scene/Play.h"

#include "Layer/AnswerFooter.h"
#include "Layer/HeaderLayer.h"
#include "engine/Button.h"
#include "engine/ScrollView.h"

bool Play::advance()
{
    switch (part) {
    case TALK_PART: {
        const int shown = talkCount;
        nextTalk();
        return talkCount != shown || DesktopActions::click(startButton);
    }
    case REASONING_PART:
        // Disabled until a message is picked.
        return DesktopActions::click(answerButton);
    case ANSWER_PART:
        if (!answerFooter) {
            return false;
        }
        // The footer closes the feed: brought into view, its next button leads on.
        scrollView->jumpToBottom();
        return DesktopActions::click(dynamic_cast<engine::Button*>(answerFooter->findByNamePath("footer_bg/next_button")));
    }
    return false;
}

bool Play::goBack()
{
    return DesktopActions::click(headerLayer->getBackButton());
}
