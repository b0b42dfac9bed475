#include "cl_dll/clientframework/prediction/predictionconvars.h"

ConVar cl_predict("cl_predict", "1", FCVAR_CLIENT_SETTING, "Perform client side prediction.");
// Read by the server among the client's settings: a player whose client predicts
// its weapons does not get its own gunfire effects back.
ConVar cl_predictweapons("cl_predictweapons", "1", FCVAR_CLIENT_SETTING,
						 "Perform client side prediction of weapon effects.");
// Read by the server among the client's settings: the server rewinds the other
// players to what this client saw when it fired.
ConVar cl_lagcompensation("cl_lagcompensation", "1", FCVAR_CLIENT_SETTING,
						  "Perform server side lag compensation of weapon firing events.");
ConVar cl_showerror("cl_showerror", "0", FCVAR_CHEAT,
					"Show prediction errors, 2 for above plus detailed field deltas.");
ConVar cl_idealpitchscale("cl_idealpitchscale", "0.8", FCVAR_SAVED);
ConVar cl_predictionlist("cl_predictionlist", "0", FCVAR_CHEAT, "Show which entities are predicting\n");
ConVar cl_pdump("cl_pdump", "-1", FCVAR_CHEAT, "Dump info about this entity to screen.");
ConVar cl_pclass("cl_pclass", "", FCVAR_CHEAT, "Dump entity by prediction classname.");
ConVar cl_pred_optimize("cl_pred_optimize", "2", FCVAR_NONE,
						"Optimize for not copying data if didn't receive a network update (1), and also for not "
						"repredicting if there were no errors (2).");
ConVar pwatchent("pwatchent", "-1", FCVAR_CHEAT, "Entity to watch for prediction system changes.");
ConVar pwatchvar("pwatchvar", "", FCVAR_CHEAT, "Entity variable to watch in prediction system for changes.");
