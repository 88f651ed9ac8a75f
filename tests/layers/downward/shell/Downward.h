// A shell header standing on the layers below it: the layer check must pass it.
#pragma once

#include "base/Globals.h"
#include "platform/core/Input.h"
#include "shell/GameScreen.h"
