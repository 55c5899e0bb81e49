#include "Scene/Play.h"

#include "Layer/Talk.h"
#include "engine/Log.h"

// What follows a confirmed pick, in the order the player meets it: the tap-to-continue screen
// and the verdict, then the cut-in and epilogue of a right answer or the wrong-answer dialog.

void Play::openPreResult()
{
    // The tap-to-continue screen and the verdict follow in the outcome flow.
    engine::log("outcome flow is not built yet (stage %d, line %d selected)", stageInfo.id,
                selectedTalk ? selectedTalk->talkId : 0);
}
