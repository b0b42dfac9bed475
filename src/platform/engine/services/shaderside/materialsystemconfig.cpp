/*
 * Holds the one settings object, built on first request and shared by reference.
 */
#include "engine/services/shaderside/materialsystemconfig.h"

IMaterialSystemConfig &MaterialSystemConfig()
{
	static IMaterialSystemConfig s_Config;
	return s_Config;
}
