/*
 * A move passes through here in three steps: SetHostPlayer names the player and empties the touch
 * list, AddTouch fills the list while the move is traced, and DispatchTouches hands the records to
 * the touched entities. The host is held by a handle that can go stale, so the methods acting on
 * it look it up first and do nothing when it is gone. Sounds and fall damage are applied at once
 * and do not wait for the dispatch.
 */
#include "dlls/player/movehelperserver.h"

#include "dlls/effects/playersurfacetrigger.h"
#include "dlls/entities/base/baseentity.h"
#include "game_shared/entitylist/ehandle.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundemittersystem.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqengineserver.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// The damage type of a fall.
constexpr int FALL_DAMAGE_TYPE = 0x20;
// Fade flags of a fall death: fade out and stay faded.
constexpr int FALL_DEATH_FADE_FLAGS = 10;
constexpr float FALL_DEATH_FADE_HOLD = 10000.0f;

// The world: the running level's world entity, else the entity of edict 0.
CBaseEntity *WorldEntity()
{
	if (CBaseEntity *pWorld = GetWorldEntity())
		return pWorld;
	return EntityFromEdictIndex(0);
}

// pEntity must not be null, which both callers test first. The index test also recognises the
// entity of edict 0 when another entity is registered as the world.
bool IsWorld(const CBaseEntity *pEntity)
{
	return pEntity == WorldEntity() || pEntity->entindex() == 0;
}
} // namespace

CMoveHelperServer::CMoveHelperServer()
{
	// Room for 128 touches is set aside once and kept by clear(), so ordinary moves add records
	// without allocating; a longer list still grows.
	m_Touches.reserve(INITIAL_TOUCH_CAPACITY);
	g_pActiveMoveHelper = this;
}

CMoveHelperServer::~CMoveHelperServer()
{
	// A helper made later may have taken the slot, and it must stay registered.
	if (g_pActiveMoveHelper == this)
		g_pActiveMoveHelper = nullptr;
}

void CMoveHelperServer::SetHostPlayer(CBasePlayer *pPlayer)
{
	m_hHost = pPlayer;
	ClearTouches();
}

void CMoveHelperServer::ClearTouches()
{
	m_Touches.clear();
}

// Keeps one record for each entity, with the velocity of its first impact; later hits on it in the
// same move are dropped. Returns true only when a record was added, so false covers a trace that
// hit nothing, the host itself and a repeat.
bool CMoveHelperServer::AddTouch(const traceresult_t &trace, const Vector &velocity)
{
	CBasePlayer *pHost = GetHostPlayer();
	CBaseEntity *pEntity = trace.m_pEntity;
	if (!pEntity || pEntity == pHost)
		return false;
	const CEntityHandleBase handle = pEntity->GetRefEHandle();
	for (auto it = m_Touches.rbegin(); it != m_Touches.rend(); ++it)
		if (it->m_hEntity == handle)
			return false;
	m_Touches.push_back({velocity, trace, handle});
	return true;
}

void CMoveHelperServer::DispatchTouches()
{
	CBasePlayer *pHost = GetHostPlayer();
	if (!pHost)
		return;
	// Triggers are touched even by a host that is not solid; the collected touches below need a
	// solid one.
	pHost->PhysicsTouchTriggers();
	if (!pHost->CollisionProp()->IsSolid())
		return;

	// Each touch is delivered with the velocity of its impact: a host that hit at 300 and was then
	// stopped by the move still touches at 300. The velocity the move ended with is put back
	// afterwards, replacing whatever a touch set.
	const Vector savedVelocity = pHost->GetAbsVelocity();
	for (TouchRecord &record : m_Touches)
	{
		// The touched entity may have gone since the move; its handle tells.
		CBaseEntity *pEntity = LookupEntity(record.m_hEntity);
		if (!pEntity || pEntity == pHost)
			continue;
		// The pointer stored with the trace may be out of date, so the one just found through the
		// handle replaces it.
		record.m_Trace.m_pEntity = pEntity;
		pHost->SetAbsVelocity(record.m_vecVelocity);
		pEntity->PhysicsMutualTouch(pHost, record.m_Trace);
	}
	pHost->SetAbsVelocity(savedVelocity);
	ClearTouches();
}

// Tries the model name, then the class name. The world and a handle that finds nothing both give
// the map name, and empty text stands in where a map or class name is missing.
const char *CMoveHelperServer::GetEntityName(const CEntityHandleBase &handle)
{
	CBaseEntity *pEntity = LookupEntity(handle);
	if (!pEntity || IsWorld(pEntity))
		return g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	if (pEntity->GetModelName() != STRING_NONE)
		return STRING(pEntity->GetModelName());
	const char *pszClass = pEntity->GetClassname();
	return pszClass ? pszClass : "";
}

bool CMoveHelperServer::IsWorldHandle(const CEntityHandleBase &handle)
{
	if (CBaseEntity *pEntity = LookupEntity(handle))
		return IsWorld(pEntity);
	// A handle that finds nothing counts as the world only while there is no world entity to
	// compare with.
	return WorldEntity() == nullptr;
}

void CMoveHelperServer::PrintNotifyLine(int line, const char *pszFormat, ...)
{
	char text[8192];
	va_list args;
	va_start(args, pszFormat);
	// Longer text is cut to 8191 characters and the terminating zero.
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	if (g_pEngineServer)
		g_pEngineServer->NotifyPrint(line, text);
}

void CMoveHelperServer::PlaySoundScript(const Vector &origin, const char *pszSoundName)
{
	CBasePlayer *pHost = GetHostPlayer();
	if (!pHost || !pszSoundName)
		return;
	CPASFilter filter(origin);
	CBaseEntity::EmitSound(filter, pHost->entindex(), pszSoundName);
}

void CMoveHelperServer::PlaySoundSample(const Vector &origin, int channel, const char *pszSample, float volume,
										int soundLevel, int flags, int pitch)
{
	CBasePlayer *pHost = GetHostPlayer();
	if (!pHost || !pszSample)
		return;
	CPASFilter filter(origin);
	if (g_pFrameState && g_pFrameState->m_nMaxClients != 1)
		filter.UsePredictionRules();
	EmitSoundParams params;
	params.m_nChannel = channel;
	params.m_pSoundName = pszSample;
	params.m_flVolume = volume;
	params.m_SoundLevel = soundLevel;
	params.m_nFlags = flags;
	params.m_nPitch = pitch;
	params.m_pOrigin = &origin;
	params.m_nSpeakerEntity = -1;
	SoundEmitterSystem().EmitSound(filter, pHost->entindex(), params);
}

void CMoveHelperServer::PlayEvent(int, int, unsigned short, float, const Vector &, const QAngle &, float, float, int,
								  int, int, int)
{
}

void CMoveHelperServer::GroundMaterialChanged(char material)
{
	if (CBasePlayer *pHost = GetHostPlayer())
		CEnvPlayerSurfaceTrigger::SetPlayerSurface(pHost, material);
}

// Returns whether the host is still alive; without a host that is true, and without game rules the
// fall does no damage.
bool CMoveHelperServer::ApplyFallDamage()
{
	CBasePlayer *pHost = GetHostPlayer();
	if (!pHost)
		return true;
	const float damage = g_pGameRules ? g_pGameRules->PlayerFallDamage(pHost) : 0.0f;
	if (damage > 0.0f)
	{
		CBaseEntity *pWorld = WorldEntity();
		pHost->TakeDamage(CTakeDamageInfo(pWorld, pWorld, damage, FALL_DAMAGE_TYPE));
		PlaySoundScript(pHost->GetAbsOrigin(), "Player.FallDamage");
	}
	// Health is read after the damage was taken, so what counts is the damage that really got
	// through. A host already at zero or below also ends here, even when the fall cost nothing.
	if (pHost->GetHealth() > 0)
		return true;
	if (!g_pGameRules || g_pGameRules->FallDeathFadesScreen())
		UTIL_ScreenFade(pHost, Color(0, 0, 0, 255), 0.0f, FALL_DEATH_FADE_HOLD, FALL_DEATH_FADE_FLAGS);
	return false;
}

void CMoveHelperServer::SetPlayerAnimation(int animation)
{
	CBasePlayer *pHost = GetHostPlayer();
	if (pHost)
		pHost->SetAnimation(animation);
}

IQPhysicsSurfaceProps *CMoveHelperServer::GetSurfaceProperties()
{
	return g_pPhysicsSurfaceProps;
}

IMoveHelperServer *GetServerMoveHelper()
{
	static CMoveHelperServer s_MoveHelper;
	return &s_MoveHelper;
}
