// "QEngineRandom001": the engine's seedable random stream, offered through the
// platform's stream interface IUniformRandomStream.
#pragma once

#include "qstdlib/random.h"

#define QENGINERANDOM_INTERFACE_VERSION "QEngineRandom001"
