/*
 * Defines the console switches and limits that the scene passes read while they run, so a new
 * value takes effect at the next pass.
 */
#include "cl_dll/view/viewrendersceneconvars.h"

ConVar r_drawopaqueworld("r_drawopaqueworld", "1", FCVAR_CHEAT);
// At 0 translucent renderables are still drawn, but without detail props between them.
ConVar r_drawtranslucentworld("r_drawtranslucentworld", "1", FCVAR_CHEAT);
ConVar r_drawopaquerenderables("r_drawopaquerenderables", "1", FCVAR_CHEAT);
ConVar r_drawtranslucentrenderables("r_drawtranslucentrenderables", "1", FCVAR_CHEAT);
// Read by the engine.
ConVar r_drawviewmodel("r_drawviewmodel", "1", FCVAR_CHEAT);
ConVar r_DrawDetailProps("r_DrawDetailProps", "1", FCVAR_CHEAT);
ConVar r_3dsky("r_3dsky", "1", FCVAR_CHEAT, "Enable the rendering of 3d sky boxes");
ConVar r_skybox("r_skybox", "1", FCVAR_CHEAT, "Enable the rendering of sky boxes");
ConVar cl_maxrenderable_dist("cl_maxrenderable_dist", "3000", FCVAR_CHEAT,
							 "Max distance from the camera at which things will be rendered");
// At 0 a renderable that samples the frame gets whatever copy was made before it.
ConVar r_updaterefracttexture("r_updaterefracttexture", "1", FCVAR_NONE);
// Forced to 0 while the water reflection is drawn.
ConVar r_visocclusion("r_visocclusion", "0", FCVAR_CHEAT);
ConVar mat_clipz("mat_clipz", "1", FCVAR_NONE);
// Read by the engine.
ConVar mat_wireframe("mat_wireframe", "0", FCVAR_CHEAT);
ConVar r_ropebatch("r_ropebatch", "1", FCVAR_NONE);
