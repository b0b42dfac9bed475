#include "cl_dll/hud/animationcontroller.h"

bool CPanelAnimationController::StartAnimationSequence(const char *pszSequenceName)
{
	m_Started.emplace_back(pszSequenceName ? pszSequenceName : "");
	return false;
}

void CPanelAnimationController::UpdateAnimations(float flCurrentTime)
{
	m_flCurrentTime = flCurrentTime;
}
