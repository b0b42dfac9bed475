/*
 * Defines the console variables for the simulation and drawing of ropes with their defaults, flags
 * and, for some, a help text. The rope_smooth group belongs together: rope_smooth switches an
 * extra pass on, and the others set the width and alpha of its strip. Only rope_subdiv has limits,
 * 0 to 8.
 */
#include "cl_dll/clientworld/ropeconvars.h"

ConVar rope_shake("rope_shake", "0", FCVAR_NONE);
ConVar rope_drawlines("rope_drawlines", "0", FCVAR_NONE);
ConVar rope_subdiv("rope_subdiv", "2", FCVAR_NONE, "Rope subdivision amount", true, 0.0f, true, 8.0f);
ConVar rope_collide("rope_collide", "1", FCVAR_NONE, "Collide rope with the world");
ConVar rope_smooth("rope_smooth", "1", FCVAR_NONE, "Do an antialiasing effect on ropes");
ConVar rope_smooth_enlarge("rope_smooth_enlarge", "1.4", FCVAR_NONE,
						   "How much to enlarge ropes in screen space for antialiasing effect");
ConVar rope_smooth_minwidth("rope_smooth_minwidth", "0.3", FCVAR_NONE,
							"When using smoothing, this is the min screenspace width it lets a rope shrink to");
ConVar rope_smooth_minalpha("rope_smooth_minalpha", "0.2", FCVAR_NONE, "Alpha for rope antialiasing effect");
// The width in pixels from which a point gets rope_smooth_minalpha; at zero or less every point
// gets that alpha.
ConVar rope_smooth_maxalphawidth("rope_smooth_maxalphawidth", "1.75", FCVAR_NONE);
ConVar rope_smooth_maxalpha("rope_smooth_maxalpha", "0.5", FCVAR_NONE, "Alpha for rope antialiasing effect");
ConVar r_drawropes("r_drawropes", "1", FCVAR_CHEAT);
ConVar r_ropetranslucent("r_ropetranslucent", "1", FCVAR_NONE);
ConVar rope_wind_dist("rope_wind_dist", "1000", FCVAR_NONE,
					  "Don't use CPU applying small wind gusts to ropes when they're past this distance.");
ConVar rope_averagelight("rope_averagelight", "1", FCVAR_NONE,
						 "Makes ropes use average of cubemap lighting instead of max intensity.");
