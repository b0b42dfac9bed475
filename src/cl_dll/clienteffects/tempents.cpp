#include "cl_dll/clienteffects/tempents.h"

void CTempEnts::PrecacheTempEnts()
{
	++m_Calls.m_nPrecache;
}

void CTempEnts::LevelInit()
{
	++m_Calls.m_nLevelInit;
}

void CTempEnts::LevelShutdown()
{
	++m_Calls.m_nLevelShutdown;
}

void CTempEnts::Update()
{
	++m_Calls.m_nUpdate;
}

void CTempEnts::Clear()
{
	++m_Calls.m_nClear;
}

void CTempEnts::CullDying()
{
	++m_Calls.m_nCullDying;
}

CTempEnts &TempEnts()
{
	static CTempEnts s_TempEnts;
	return s_TempEnts;
}
