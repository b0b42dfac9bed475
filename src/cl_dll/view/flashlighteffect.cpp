#include "cl_dll/view/flashlighteffect.h"

void CFlashlightEffect::UpdateLight(const Vector &position, const Vector &forward, const Vector &right,
								   const Vector &up, float distance)
{
	m_vecPosition = position;
	m_vecForward = forward;
	m_vecRight = right;
	m_vecUp = up;
	m_flDistance = distance;
	++m_nUpdates;
}
