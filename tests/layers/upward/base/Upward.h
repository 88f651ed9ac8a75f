// A bottom header reaching up into the shell: the layer check must refuse it.
#pragma once

#include "shell/MForm.h"
