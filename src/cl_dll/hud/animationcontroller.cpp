/*
 * Keeps the names and latest time it is given, playing nothing; a null name becomes an empty
 * string.
 */
#include "cl_dll/hud/animationcontroller.h"

#include "game_shared/keptrecords.h"

bool CPanelAnimationController::StartAnimationSequence(const char *pszSequenceName)
{
	KeepRecord(m_Started, std::string(pszSequenceName ? pszSequenceName : ""));
	return false;
}

void CPanelAnimationController::UpdateAnimations(float flCurrentTime)
{
	m_flCurrentTime = flCurrentTime;
}
