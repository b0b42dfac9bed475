// Setting an animated entity on fire: for now only the "OnIgnite" output fires;
// flames and the burning flag follow with the burning effects.
#include "dlls/entities/animation/baseanimating.h"

void CBaseAnimating::Ignite(float, bool, float, bool)
{
	m_OnIgnite.FireOutput(this, this);
}

void CBaseAnimating::StopBurning()
{
}
