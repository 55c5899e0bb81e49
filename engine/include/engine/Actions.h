#pragma once

// Every action, for callers that use several.
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/EaseBounceOut.h"
#include "engine/FadeIn.h"
#include "engine/FadeOut.h"
#include "engine/FadeTo.h"
#include "engine/MoveBy.h"
#include "engine/MoveTo.h"
#include "engine/Place.h"
#include "engine/RemoveSelf.h"
#include "engine/RepeatForever.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
