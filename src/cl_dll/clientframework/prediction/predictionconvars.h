// The console variables of client prediction: whether it runs, what it shows
// of its errors and entities, and which entity or field it watches.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar cl_predict;
extern ConVar cl_showerror;
extern ConVar cl_idealpitchscale;
extern ConVar cl_predictionlist;
extern ConVar cl_pdump;
extern ConVar cl_pclass;
extern ConVar cl_pred_optimize;
extern ConVar pwatchent;
extern ConVar pwatchvar;
