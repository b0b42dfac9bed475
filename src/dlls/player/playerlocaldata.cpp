// The local data records' setters and copies, and the per-frame copy of the
// level's sky camera and fog into every player.
#include "dlls/player/playerlocaldata.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/vprof.h"

namespace
{
// Both pointers are borrowed from whoever registered them and are read every frame, so they must
// be cleared before the record goes away.
const sky3dparams_t *g_pCurrentSkyCamera = nullptr;
const fogparams_t *g_pMasterFogController = nullptr;
} // namespace

void CNetworkRecord::SetNetworked(color32 &member, const color32 &value)
{
	if (member.r != value.r || member.g != value.g || member.b != value.b || member.a != value.a)
	{
		NetworkStateChanged();
		member = value;
	}
}

void CNetworkRecord::SetNetworked(EHANDLE &member, CBaseEntity *pValue)
{
	// Compares resolved entities: a handle whose entity is gone already reads as null, so storing
	// null in it flags nothing.
	if (member.Get() != pValue)
	{
		NetworkStateChanged();
		member = pValue;
	}
}

void fogparams_t::CopyFrom(const fogparams_t &other)
{
	SetNetworked(enable, other.enable);
	SetNetworked(blend, other.blend);
	SetNetworked(dirPrimary, other.dirPrimary);
	SetNetworked(colorPrimary, other.colorPrimary);
	SetNetworked(colorSecondary, other.colorSecondary);
	SetNetworked(start, other.start);
	SetNetworked(end, other.end);
	SetNetworked(farz, other.farz);
}

void sky3dparams_t::CopyFrom(const sky3dparams_t &other)
{
	SetNetworked(scale, other.scale);
	SetNetworked(origin, other.origin);
	SetNetworked(area, other.area);
	// Copies values only, so this fog keeps its own owner, and a change climbs from the fog to
	// this record and on to whatever holds it.
	fog.CopyFrom(other.fog);
}

CPlayerLocalData::CPlayerLocalData()
{
	// The index and bits already start at 0, so these setters find no difference and send no
	// notice.
	m_audio.SetNetworked(m_audio.soundscapeIndex, 0);
	m_audio.SetNetworked(m_audio.localBits, 0);
	m_audio.SetNetworked(m_audio.ent, nullptr);
}

void SetCurrentSkyCamera(const sky3dparams_t *pSky)
{
	g_pCurrentSkyCamera = pSky;
}

const sky3dparams_t *GetCurrentSkyCamera()
{
	return g_pCurrentSkyCamera;
}

void SetMasterFogController(const fogparams_t *pFog)
{
	g_pMasterFogController = pFog;
}

const fogparams_t *GetMasterFogController()
{
	return g_pMasterFogController;
}

void UpdateAllClientData()
{
	PROFILE_SCOPE("UpdateAllClientData");
	// Without frame state the count is 0 and the loop does not run.
	const int maxClients = g_pFrameState ? g_pFrameState->m_nMaxClients : 0;
	// Player indices start at 1 and include maxClients; empty slots are skipped.
	for (int index = 1; index <= maxClients; ++index)
	{
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (!pPlayer)
			continue;
		CPlayerLocalData &local = pPlayer->m_Local;
		// Without a sky camera only the area is reset, and it alone marks the sky as absent;
		// scale, origin and fog keep their old values.
		if (const sky3dparams_t *pSky = GetCurrentSkyCamera())
			local.m_skybox3d.CopyFrom(*pSky);
		else
			local.m_skybox3d.SetNetworked(local.m_skybox3d.area, SKYBOX_AREA_NONE);
		if (const fogparams_t *pFog = GetMasterFogController())
		{
			local.m_fog.CopyFrom(*pFog);
		}
		else
		{
			// Likewise only the far plane and the switch are reset, leaving the colours and
			// distances as last copied.
			local.m_fog.SetNetworked(local.m_fog.farz, -1.0f);
			local.m_fog.SetNetworked(local.m_fog.enable, false);
		}
	}
}
