// The view renderer's console variables: the far clip plane, the level
// overview, the colour clear, the demo camera, the covert-transition test,
// the screen-fade sizes and pitch drift.
#pragma once

class ConVar;

extern ConVar v_centermove;
extern ConVar v_centerspeed;
extern ConVar cl_leveloverview;
extern ConVar r_mapextents;
extern ConVar gl_clear;
extern ConVar r_farz;
extern ConVar cl_demoviewoverride;
extern ConVar r_DoCovertTransitions;
// Non-zero: the smoke-fog overlay is drawn 40 times at 20/255 after the view.
extern ConVar cl_overdraw_test;
extern ConVar r_TransitionSensitivity;
extern ConVar r_screenfademinsize;
extern ConVar r_screenfademaxsize;
