// CViewEffects: screen fades and shakes over the view. This first form keeps
// the last fade it was given and counts its other calls.
#pragma once

#include "interfaces/screenfade.h"

class CViewEffects
{
public:
	void Init() { ++m_nInits; }
	void LevelInit() { ++m_nLevelInits; }
	void Fade(const ScreenFade_t &data);

	int InitCount() const { return m_nInits; }
	int LevelInitCount() const { return m_nLevelInits; }
	int FadeCount() const { return m_nFades; }
	const ScreenFade_t &LastFade() const { return m_LastFade; }

private:
	ScreenFade_t m_LastFade{};
	int m_nInits = 0;
	int m_nLevelInits = 0;
	int m_nFades = 0;
};

CViewEffects &ViewEffects();
