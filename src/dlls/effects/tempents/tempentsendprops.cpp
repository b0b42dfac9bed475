/*
 * Builds coordinate-encoded send properties for vectors and single floats, passing zero bits
 * because the flag selects the encoding.
 */
#include "dlls/effects/tempents/tempentsendprops.h"

#include "ostrum1/mathlib/vector.h"

SendProp MakeSendPropCoordVector(const char *pszName, int nOffset)
{
	return MakeSendPropVector(pszName, nOffset, sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, 0.0f);
}

SendProp MakeSendPropCoordFloat(const char *pszName, int nOffset)
{
	return MakeSendPropFloat(pszName, nOffset, sizeof(float), 0, SENDFLAG_COORD);
}
