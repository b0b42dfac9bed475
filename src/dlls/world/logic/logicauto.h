// CLogicAuto ("logic_auto"): fires its outputs once, 0.2 s after the level
// (re)starts: one for the kind of start, then "OnMapSpawn".
#pragma once

#include "dlls/entities/base/baseentity.h"

class CLogicAuto : public CBaseEntity
{
public:
	CLASS_ALIASES(CLogicAuto, CBaseEntity);
	DATADESC_DECLARE();

	void Activate() override;
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
	void FireStartOutputs();

	COutputNoValue m_OnMapSpawn;
	COutputNoValue m_OnNewGame;
	COutputNoValue m_OnLoadGame;
	COutputNoValue m_OnMapTransition;
	COutputNoValue m_OnBackgroundMap;
	string_t m_globalstate;
};
