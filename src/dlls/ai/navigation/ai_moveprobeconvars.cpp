// The move probe's console variables and the command that sets how high ground
// walkers are lifted while their steps are traced.
#include "dlls/ai/navigation/ai_moveprobe.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cmath>
#include <cstdlib>

ConVar ai_moveprobe_debug("ai_moveprobe_debug", "0");
ConVar ai_moveprobe_jump_debug("ai_moveprobe_jump_debug", "0");
ConVar ai_moveprobe_usetracelist("ai_moveprobe_usetracelist", "0");

namespace
{
float g_flMoveHeightEpsilon = 0.0625f;

// "ai_set_move_height_epsilon VALUE": a value from 0 up to (not including) 1
// becomes the epsilon; anything else leaves it. Says the epsilon either way.
void CC_SetMoveHeightEpsilon()
{
	if (!g_pEngineServer || g_pEngineServer->CommandArgCount() < 2)
		return;
	const char *pszValue = g_pEngineServer->CommandArg(1);
	char *pszEnd = nullptr;
	const float value = std::strtof(pszValue, &pszEnd);
	if (pszEnd != pszValue && std::isfinite(value) && value >= 0.0f && value < 1.0f)
		g_flMoveHeightEpsilon = value;
	Msg("Epsilon now %f\n", static_cast<double>(g_flMoveHeightEpsilon));
}
} // namespace

ConCommand ai_set_move_height_epsilon("ai_set_move_height_epsilon", CC_SetMoveHeightEpsilon,
									  "Set how high AI bumps up ground walkers when checking steps");

float AI_MoveHeightEpsilon()
{
	return g_flMoveHeightEpsilon;
}
