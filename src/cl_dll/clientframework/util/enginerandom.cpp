/*
 * Tests the engine pointer on every call, so draws move to the engine's stream as soon as it is
 * set, with no setup step.
 */
#include "cl_dll/clientframework/util/enginerandom.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iuniformrandomstream.h"

float EngineRandomFloat(float minValue, float maxValue)
{
	return g_pEngineRandom ? g_pEngineRandom->RandomFloat(minValue, maxValue) : RandomFloat(minValue, maxValue);
}

int EngineRandomInt(int minValue, int maxValue)
{
	return g_pEngineRandom ? g_pEngineRandom->RandomInt(minValue, maxValue) : RandomInt(minValue, maxValue);
}
