#include "dlls/effects/fire/basefire.h"

// The fields are saved by each derived class, which sends them too.
DATADESC_BEGIN(CBaseFire)
DATADESC_END(CBaseFire)

void CBaseFire::Scale(float startScale, float scale, float time)
{
	SetNetworked(m_flStartScale, startScale);
	SetNetworked(m_flScale, scale);
	SetNetworked(m_flScaleTime, time);
}

void CBaseFire::Scale(float scale, float time)
{
	SetNetworked(m_flScale, scale);
	SetNetworked(m_flScaleTime, time);
}

void CBaseFire::Enable(bool bEnable)
{
	SetFlag(FIREFLAG_ACTIVE, bEnable);
}
