/*
 * Serves the shared player movement on the client through one static helper, which registers
 * itself as the active helper when constructed. The movement records the entities it hits in a
 * list here, one record per entity, until that list is cleared. Both sound calls build a filter
 * that follows the prediction rules and pass it to the entity sound code. Notify lines are
 * formatted here and printed by the engine client if there is one.
 */
#include "cl_dll/clientframework/movehelper/movehelperclient.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqengineclient.h"

#include <cstdarg>
#include <cstdio>

namespace
{
CMoveHelperClient g_MoveHelperClient;

// Sounds of the movement go to the local player, not while a command it has
// already predicted runs again.
class CPredictedSoundFilter final : public CLocalPlayerFilter
{
public:
	CPredictedSoundFilter() { UsePredictionRules(); }
};
} // namespace

CMoveHelperClient &MoveHelperClient()
{
	return g_MoveHelperClient;
}

CMoveHelperClient::CMoveHelperClient()
{
	g_pActiveMoveHelper = this;
}

CMoveHelperClient::~CMoveHelperClient()
{
	// A helper constructed later may have taken the pointer over; it is cleared only while it
	// still names this one.
	if (g_pActiveMoveHelper == this)
		g_pActiveMoveHelper = nullptr;
}

const char *CMoveHelperClient::GetEntityName(const CEntityHandleBase &)
{
	return "";
}

void CMoveHelperClient::ClearTouches()
{
	m_Touches.clear();
}

bool CMoveHelperClient::AddTouch(const traceresult_t &trace, const Vector &velocity)
{
	const C_BaseEntity *pEntity = TraceHitEntity(trace);
	// Touches are matched by entity alone, so a second hit on the same entity keeps the first
	// trace and velocity.
	for (const ClientTouchRecord &record : m_Touches)
	{
		if (TraceHitEntity(record.m_Trace) == pEntity)
			return false;
	}
	m_Touches.push_back({velocity, trace});
	return true;
}

void CMoveHelperClient::PrintNotifyLine(int line, const char *pszFormat, ...)
{
	char text[8192];
	va_list args;
	va_start(args, pszFormat);
	// Text past 8191 characters is cut; the last byte holds the terminator.
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	// The finished text goes through "%s", so a percent sign in it is not read as a format again.
	if (g_pEngineClient)
		g_pEngineClient->Con_NPrintf(line, "%s", text);
}

void CMoveHelperClient::PlaySoundScript(const Vector &origin, const char *pszSoundName)
{
	if (!pszSoundName)
		return;
	CPredictedSoundFilter filter;
	C_BaseEntity::EmitSound(filter, -1, pszSoundName, &origin, 0.0f, nullptr);
}

void CMoveHelperClient::PlaySoundSample(const Vector &origin, int channel, const char *pszSample, float volume,
										int soundLevel, int, int pitch)
{
	if (!pszSample)
		return;
	CPredictedSoundFilter filter;
	EmitSoundParams params;
	params.m_nChannel = channel;
	params.m_pSoundName = pszSample;
	params.m_flVolume = volume;
	params.m_SoundLevel = soundLevel;
	// The caller's flags argument is ignored, and the sound goes out with flags 0.
	params.m_nFlags = 0;
	params.m_nPitch = pitch;
	// Points at the caller's vector, so the parameters must not be kept after this call.
	params.m_pOrigin = &origin;
	params.m_flSoundTime = 0.0f;
	params.m_pflSoundDuration = nullptr;
	params.m_bEmitCloseCaption = true;
	params.m_bWarnOnMissingCaption = false;
	params.m_bWarnOnDirectWave = false;
	params.m_nSpeakerEntity = -1;
	C_BaseEntity::EmitSound(filter, -1, params);
}

IQPhysicsSurfaceProps *CMoveHelperClient::GetSurfaceProperties()
{
	return SimulationSurfaceProps();
}

bool CMoveHelperClient::IsWorldHandle(const CEntityHandleBase &handle)
{
	if (C_BaseEntity *pWorld = ClientEntityList().GetBaseEntity(0))
		return handle == pWorld->GetRefEHandle();
	return !handle.IsValid();
}
