/*
 * Keeps a client-made rain volume for the r_RainHack setting, held in one file-wide handle. Level
 * init makes it when the setting is on, and level shutdown releases it. In between, Update
 * compares the setting with the handle and makes a missing volume or releases an unwanted one.
 */
#include "cl_dll/clienteffects/precipitation/preciphack.h"

#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"
#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"

namespace
{
CHandle<CClient_Precipitation> g_hHackPrecipitation;

// A rain volume of no model of its own, thinking every frame.
void CreateHackPrecipitation()
{
	auto *pVolume = new CClient_Precipitation;
	if (!pVolume->InitializeAsClientEntity(nullptr, RENDER_GROUP_TRANSLUCENT_ENTITY))
	{
		// The handle is not yet set here, so it stays empty and a later Update tries again while
		// r_RainHack is on.
		pVolume->Release();
		return;
	}
	// OnDataChanged starts the thinking only on a creation update, so a volume made here is
	// scheduled by hand.
	pVolume->SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	g_hHackPrecipitation = pVolume;
}

void ReleaseHackPrecipitation()
{
	if (CClient_Precipitation *pVolume = g_hHackPrecipitation.Get())
		pVolume->Release();
	g_hHackPrecipitation = nullptr;
}
} // namespace

CPrecipHack g_PrecipHack;

void CPrecipHack::LevelInitPostEntity()
{
	if (r_RainHack.GetBool())
		CreateHackPrecipitation();
	m_bLevelActive = true;
}

void CPrecipHack::LevelShutdownPreEntity()
{
	ReleaseHackPrecipitation();
	m_bLevelActive = false;
}

void CPrecipHack::Update(float)
{
	if (!m_bLevelActive)
		return;
	const bool bLive = GetHackPrecipitation() != nullptr;
	if (r_RainHack.GetBool() && !bLive)
		LevelInitPostEntity();
	else if (!r_RainHack.GetBool() && bLive)
	{
		ReleaseHackPrecipitation();
		m_bLevelActive = false;
	}
}

CClient_Precipitation *CPrecipHack::GetHackPrecipitation() const
{
	return g_hHackPrecipitation.Get();
}
