// The settings of the scene drawing: which of the world and the renderables
// are drawn, the sky boxes, detail props, the farthest renderable, the frame
// copy before renderables that sample it, height clipping and rope batching.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar r_drawopaqueworld;
extern ConVar r_drawtranslucentworld;
extern ConVar r_drawopaquerenderables;
extern ConVar r_drawtranslucentrenderables;
extern ConVar r_drawviewmodel;
extern ConVar r_DrawDetailProps;
extern ConVar r_3dsky;
extern ConVar r_skybox;
extern ConVar cl_maxrenderable_dist;
extern ConVar r_updaterefracttexture;
extern ConVar r_visocclusion;
extern ConVar mat_clipz;
extern ConVar mat_wireframe;
extern ConVar r_ropebatch;
