// A connection file reaching sideways into the toolkit, on its own layer: the layer check must refuse it.
#include "toolkit/Fonts.h"
