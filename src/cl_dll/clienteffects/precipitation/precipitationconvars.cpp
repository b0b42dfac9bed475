/*
 * Defines the console variables that the wind, spawning, simulation and streak code read when they
 * need them, so a change takes effect at the next read. The defaults give still air, since
 * cl_windspeed is a factor that starts at 0.
 */
#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"

ConVar cl_winddir("cl_winddir", "0", FCVAR_NONE, "Weather effects wind direction angle");
ConVar cl_windspeed("cl_windspeed", "0", FCVAR_NONE, "Weather effects wind speed scalar");
ConVar r_RainSplashPercentage("r_RainSplashPercentage", "20", FCVAR_NONE);
ConVar r_RainHack("r_RainHack", "0", FCVAR_NONE);
ConVar r_RainRadius("r_RainRadius", "1500", FCVAR_NONE);
ConVar r_RainSideVel("r_RainSideVel", "130", FCVAR_NONE, "How much sideways velocity rain gets.");
ConVar r_RainSimulate("r_RainSimulate", "1", FCVAR_NONE, "Enable/disable rain simulation.");
ConVar r_DrawRain("r_DrawRain", "1", FCVAR_CHEAT, "Enable/disable rain rendering.");
ConVar r_RainProfile("r_RainProfile", "0", FCVAR_NONE, "Enable/disable rain profiling.");
// Particles per square unit a second: 0.001 over a full 1500 x 1500 square asks for 2250 a second.
ConVar r_raindensity("r_raindensity", "0.001", FCVAR_NONE);
ConVar r_rainwidth("r_rainwidth", "0.5", FCVAR_NONE);
ConVar r_rainlength("r_rainlength", "0.1f", FCVAR_NONE);
ConVar r_rainspeed("r_rainspeed", "600.0f", FCVAR_NONE);
ConVar r_rainalpha("r_rainalpha", "0.4", FCVAR_NONE);
ConVar r_rainalphapow("r_rainalphapow", "0.8", FCVAR_NONE);
