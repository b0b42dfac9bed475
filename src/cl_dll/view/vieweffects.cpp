#include "cl_dll/view/vieweffects.h"

void CViewEffects::Fade(const ScreenFade_t &data)
{
	m_LastFade = data;
	++m_nFades;
}

CViewEffects &ViewEffects()
{
	static CViewEffects s_ViewEffects;
	return s_ViewEffects;
}
