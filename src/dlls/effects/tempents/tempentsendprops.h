// The send properties most temporary-entity tables are made of: points and
// directions in the engine's world-coordinate encoding.
#pragma once

#include "ostrum1/network/sendtable.h"

// A vector member sent with the coordinate encoding (no bit count).
SendProp MakeSendPropCoordVector(const char *pszName, int nOffset);
// One float member (a component of a vector) sent with the coordinate encoding.
SendProp MakeSendPropCoordFloat(const char *pszName, int nOffset);
