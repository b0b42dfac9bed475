// C_BaseEntity's interpolation: the map of interpolated members, how far behind
// the current time each member is shown, when received values are recorded, and
// the pass at render start that brings every entity to the render time.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clienttickinterval.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/interpolation/interpolationconvars.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/player/localplayer.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

namespace
{
// A parent chain never holds more entities than there are slots.
constexpr int MAX_PARENT_CHAIN = 4096;

// Set each frame from "cl_interpolate".
bool g_bInterpolate = true;
// The alternate-tick mode the entities' amounts were last given for.
bool g_bWasSimulatingOnAlternateTicks = false;
} // namespace

// Each watcher stores its own amount, so a change in the tick mode has no effect on existing
// entities until this pushes the new amounts to them.
void UpdateAllInterpolationAmounts()
{
	C_AllBaseEntityIterator iterator;
	while (C_BaseEntity *pEntity = iterator.Next())
		pEntity->UpdateInterpolationAmounts();
}

// The map is set up on first use: the first call clears the link to a next map, and later calls
// return it untouched, so entries already added are kept.
VarMapping_t *C_BaseEntity::GetVarMapping()
{
	if (!m_InterpVarMap.m_bInitialized)
	{
		m_InterpVarMap.m_bInitialized = true;
		m_InterpVarMap.m_pNext = nullptr;
	}
	return &m_InterpVarMap;
}

// The type is stored as an unsigned short, so its flags must fit in 16 bits. Duplicates are not
// looked for: adding the same value twice leaves two entries, and each pass visits both. With
// bSetup false the watcher has neither its value nor its amount until SetupVarMappings runs.
void C_BaseEntity::AddInterpolatedVar(void *pValue, IInterpolatedVar *pWatcher, int type, bool bSetup)
{
	GetVarMapping()->m_Entries.push_back({static_cast<unsigned short>(type), pValue, pWatcher});
	if (bSetup)
	{
		pWatcher->Setup(pValue, type);
		pWatcher->SetInterpolationAmount(GetInterpolationAmount(type));
	}
}

// Entries are matched by the address of the value, not by the watcher, and every match in this map
// and the maps linked after it is erased. An address that was never added changes nothing.
void C_BaseEntity::RemoveInterpolatedVar(void *pValue)
{
	for (VarMapping_t *pMap = GetVarMapping(); pMap; pMap = pMap->m_pNext)
		std::erase_if(pMap->m_Entries, [pValue](const VarMapEntry_t &entry) { return entry.m_pData == pValue; });
}

void C_BaseEntity::SetupVarMappings()
{
	GetVarMapping()->ForEachEntry([this](VarMapEntry_t &entry) {
		entry.m_pWatcher->Setup(entry.m_pData, entry.m_nType);
		entry.m_pWatcher->SetInterpolationAmount(GetInterpolationAmount(entry.m_nType));
	});
}

void C_BaseEntity::UpdateInterpolationAmounts()
{
	GetVarMapping()->ForEachEntry([this](VarMapEntry_t &entry) {
		entry.m_pWatcher->SetInterpolationAmount(GetInterpolationAmount(entry.m_nType));
	});
}

void C_BaseEntity::UpdateInterpolationAmountsRecursive()
{
	UpdateInterpolationAmounts();
	for (C_BaseEntity *pChild = FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		pChild->UpdateInterpolationAmountsRecursive();
}

// The result is how far behind the current time a member is shown, in seconds. If cl_interp comes
// to 2 ticks, an ordinary entity gets 1 + 2 = 3 ticks, or 2 + 2 = 4 while simulating on alternate
// ticks; the NPC setting may then raise that. Predicted and client-created entities get a single
// step.
float C_BaseEntity::GetInterpolationAmount(int flags)
{
	const int ticksPerStep = IsSimulatingOnAlternateTicks() ? 2 : 1;
	const float oneStep = ticksPerStep * CLIENT_TICK_INTERVAL;
	if (IsPredicted() || IsClientCreated())
		return oneStep;
	if (g_pFrameState && g_pFrameState->m_nMaxClients == 1)
	{
		// In a game for one player, a member whose source is updated every tick needs only one
		// step of delay. An entity that both simulates and animates every tick qualifies whatever
		// the member's flags; otherwise the flag must match the source that does.
		const bool bEveryTick = (m_bSimulatedEveryTick && m_bAnimatedEveryTick) ||
								((flags & HISTORY_ON_ANIMATION) && m_bAnimatedEveryTick) ||
								((flags & HISTORY_ON_SIMULATION) && m_bSimulatedEveryTick);
		if (bEveryTick)
			return oneStep;
	}
	return GetNPCInterpolationAmount((ticksPerStep + InterpolationSettingTicks(cl_interp)) * CLIENT_TICK_INTERVAL);
}

// The NPC setting can only lengthen the delay. If cl_interp_npcs comes to 7 ticks, npcAmount is 8
// ticks and replaces an amount of 3, but an amount of 8 or more is returned unchanged.
float C_BaseEntity::GetNPCInterpolationAmount(float amount)
{
	if (!(cl_interp_npcs.GetFloat() > 0.0f))
		return amount;
	const float npcAmount = (InterpolationSettingTicks(cl_interp_npcs) + 1) * CLIENT_TICK_INTERVAL;
	if (npcAmount <= amount)
		return amount;
	// The walk starts at the entity itself and climbs its parents, so something attached to an NPC
	// is shown with the same delay as the NPC and doesn't drift apart from it. The depth limit
	// ends the walk even if the chain loops.
	C_BaseEntity *pEntity = this;
	for (int depth = 0; pEntity && depth < MAX_PARENT_CHAIN; ++depth, pEntity = pEntity->GetMoveParent())
	{
		if (pEntity->IsNPC())
			return npcAmount;
	}
	return amount;
}

// The animation flag is tested first, so flags holding both bits give the animation time. A
// simulation time of zero counts as not set and falls through to the client time, which predicted
// and client-created entities use in every case.
float C_BaseEntity::GetSampleTime(int flags)
{
	if (!IsPredicted() && !IsClientCreated())
	{
		if (flags & HISTORY_ON_ANIMATION)
			return m_flAnimTime;
		if ((flags & HISTORY_ON_SIMULATION) && m_flSimulationTime != 0.0f)
			return m_flSimulationTime;
	}
	return GetInterpolationClientTime();
}

void C_BaseEntity::RecordInterpolationHistory(int flags)
{
	const float changeTime = GetSampleTime(flags);
	GetVarMapping()->ForEachEntry([flags, changeTime](VarMapEntry_t &entry) {
		// A member is recorded when it shares at least one bit with flags. Those marked
		// HISTORY_BY_OWNER are left for their owner to record.
		if ((entry.m_nType & flags) && !(entry.m_nType & HISTORY_BY_OWNER))
			entry.m_pWatcher->NoteChanged(changeTime);
	});
}

void C_BaseEntity::ResetInterpolationHistory()
{
	if (IsClientCreated())
		return;
	GetVarMapping()->ForEachEntry([](VarMapEntry_t &entry) { entry.m_pWatcher->Reset(); });
}

void C_BaseEntity::RestoreToLastNetworkedValues()
{
	const Vector oldOrigin = GetLocalOrigin();
	const QAngle oldAngles = GetLocalAngles();
	GetVarMapping()->ForEachEntry([](VarMapEntry_t &entry) { entry.m_pWatcher->RestoreToLastNetworked(); });
	// The watchers write the members directly, so the placement from before is compared with the
	// restored one, and anything derived from it is invalidated only if it really moved.
	FinishInterpolation(oldOrigin, oldAngles, 0);
}

void C_BaseEntity::Interp_Interpolate(float currentTime)
{
	PROFILE_SCOPE("C_BaseEntity::Interp_Interpolate");
	GetVarMapping()->ForEachEntry([currentTime](VarMapEntry_t &entry) {
		if (!(entry.m_nType & INTERPOLATION_BY_OWNER))
			entry.m_pWatcher->Interpolate(currentTime);
	});
}

// The result is true even when PrepareInterpolation declines, for example for an entity without a
// model. InterpolateServerEntities stores it as m_bDrawReady.
bool C_BaseEntity::Interpolate(float currentTime)
{
	PROFILE_SCOPE("C_BaseEntity::Interpolate");
	Vector oldOrigin;
	QAngle oldAngles;
	if (PrepareInterpolation(currentTime, oldOrigin, oldAngles))
		FinishInterpolation(oldOrigin, oldAngles, 0);
	return true;
}

// currentTime is passed by reference because a predicted entity's time replaces the caller's.
// oldOrigin and oldAngles are filled only when the result is true, so FinishInterpolation must not
// be called with them after false.
bool C_BaseEntity::PrepareInterpolation(float &currentTime, Vector &oldOrigin, QAngle &oldAngles)
{
	if (IsWorld() || !GetModel())
		return false;
	if (IsFollowingEntity() || !g_bInterpolate)
	{
		// A ragdoll keeps the placement it has; anything else goes straight to the last received
		// one.
		if (!IsRagdoll())
		{
			SetLocalOrigin(m_vecNetworkOrigin);
			SetLocalAngles(m_angNetworkAngles);
		}
		return false;
	}
	// A predicted entity is shown at the local player's predicted time, a tick
	// back and on by the render time's place within the current tick.
	const C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	if ((IsPredicted() || IsClientCreated()) && pLocalPlayer)
	{
		const float flFraction = g_pFrameState ? g_pFrameState->m_flInterpolationAmount : 0.0f;
		// With a tick of 0.015 s, a final predicted time of 10.0 and a fraction of 0.5, the entity
		// is shown at 10.0 - 0.015 + 0.0075 = 9.9925.
		currentTime = pLocalPlayer->GetFinalPredictedTime() - CLIENT_TICK_INTERVAL + flFraction * CLIENT_TICK_INTERVAL;
	}
	oldOrigin = GetLocalOrigin();
	oldAngles = GetLocalAngles();
	Interp_Interpolate(currentTime);
	return true;
}

// extraBits lets a caller force an invalidation for something else it changed, even when origin
// and angles are the same as before.
void C_BaseEntity::FinishInterpolation(const Vector &oldOrigin, const QAngle &oldAngles, int extraBits)
{
	int changed = extraBits;
	if (GetLocalOrigin() != oldOrigin)
		changed |= 0x1;
	if (GetLocalAngles() != oldAngles)
		changed |= 0x2;
	if (changed)
		InvalidatePhysicsRecursive(changed);
}

const Vector &C_BaseEntity::GetPrevLocalOrigin() const
{
	return m_iv_vecOrigin.GetPreviousSample();
}

const QAngle &C_BaseEntity::GetPrevLocalAngles() const
{
	return m_iv_angRotation.GetPreviousSample();
}

// The local player's own velocity is used as it stands. For any other entity the velocity is the
// rate of change of its origin history at the client time, with extrapolation enabled for the
// query.
void C_BaseEntity::EstimateVelocity(Vector &velocity)
{
	if (this == GetLocalPlayerEntity())
	{
		velocity = GetAbsVelocity();
		return;
	}
	CInterpolationContext context;
	CInterpolationContext::EnableExtrapolation(true);
	m_iv_vecOrigin.GetRateOfChange(&velocity, GetInterpolationClientTime());
}

void C_BaseEntity::InterpolateServerEntities()
{
	PROFILE_SCOPE_IN_GROUP("C_BaseEntity::InterpolateServerEntities", "Interpolation");
	// Read before the loop, because PrepareInterpolation tests this copy for each entity.
	g_bInterpolate = cl_interpolate.GetBool();

	const bool bAlternateTicks = IsSimulatingOnAlternateTicks();
	if (bAlternateTicks != g_bWasSimulatingOnAlternateTicks)
	{
		g_bWasSimulatingOnAlternateTicks = bAlternateTicks;
		// The amounts must be renewed before the loop below, or this frame would still be
		// interpolated with the delays of the previous tick mode.
		UpdateAllInterpolationAmounts();
	}

	CInterpolationContext context;
	CInterpolationContext::SetLastTimeStamp(g_pEngineClient ? g_pEngineClient->GetLastTimeStamp() : 0.0f);
	if (cl_extrapolate.GetBool())
		CInterpolationContext::EnableExtrapolation(true);

	const float currentTime = GetInterpolationClientTime();
	const C_BaseEntity *pLocalPlayer = GetLocalPlayerEntity();
	CClientEntityList &entityList = ClientEntityList();
	const int highest = entityList.GetHighestEntityIndex();
	for (int i = 0; i <= highest; ++i)
	{
		C_BaseEntity *pEntity = entityList.GetBaseEntity(i);
		// Entities without a render handle aren't drawn, so their interpolation is skipped. The
		// local player is the exception and is brought to the render time regardless.
		if (!pEntity || (pEntity->m_hLeafRender == INVALID_CLIENT_RENDER_HANDLE && pEntity != pLocalPlayer))
			continue;
		// Local placement is relative to the parent, so samples taken under the old parent can't
		// be blended with those under the new one. The entity snaps to its received placement and
		// its history restarts. HasMoveParentChanged stays true until OnPreDataChanged copies the
		// handle again, so this can repeat over several frames.
		if (!pEntity->IsClientCreated() && (pEntity->HasMoveParentChanged() || pEntity->IsEffectActive(EF_NO_INTERPOLATION)))
		{
			pEntity->SetLocalOrigin(pEntity->m_vecNetworkOrigin);
			pEntity->SetLocalAngles(pEntity->m_angNetworkAngles);
			pEntity->ResetInterpolationHistory();
		}
		pEntity->m_bDrawReady = pEntity->Interpolate(currentTime);
		if (pEntity->m_bDrawReady)
			pEntity->m_bDrawReadyOnce = true;
	}
}
