// The airboat's view damping, defined alike in both libraries so that their
// values stay shared.
#include "ostrum1/convar/convar.h"

namespace
{
constexpr int AIRBOAT_VIEW_FLAGS = FCVAR_ANNOUNCE | FCVAR_SHARED_VALUE | FCVAR_CHEAT;
} // namespace

ConVar r_AirboatViewDampenFreq("r_AirboatViewDampenFreq", "7.0", AIRBOAT_VIEW_FLAGS);
ConVar r_AirboatViewDampenDamp("r_AirboatViewDampenDamp", "1.0", AIRBOAT_VIEW_FLAGS);
ConVar r_AirboatViewZHeight("r_AirboatViewZHeight", "0.0", AIRBOAT_VIEW_FLAGS);
