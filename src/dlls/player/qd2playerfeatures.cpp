// The game's features of a player: the concentration meter and its effect
// level, survival mode with its clock and counters, the journal pages, the
// target marker, and the substitute shown while the player is frozen.
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/props/physicsprop.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/qd2player.h"
#include "dlls/player/targetmarker.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

namespace
{
// At CONCENTRATION_RATE an empty meter fills in two seconds of holding.
constexpr float CONCENTRATION_MAX = 100.0f;
// Concentration gained per second of holding the secondary attack.
constexpr float CONCENTRATION_RATE = 50.0f;
// The effect level's fall per second.
constexpr float EFFECT_DECAY_RATE = 50.0f * 1.5f;
constexpr unsigned int MASK_TARGET_MARKER =
	CONTENTS_SOLID | CONTENTS_MOVEABLE | CONTENTS_CREATURE | CONTENTS_DEBRIS | CONTENTS_HITBOX;
// 204 of 255, so the marker is four fifths opaque.
constexpr int MARKER_ALPHA = 204;
constexpr unsigned short FVPHYSICS_NO_PLAYER_PICKUP = 0x80;
constexpr const char *SUBSTITUTE_CLASS = "npc_tamsel";
constexpr const char *SUBSTITUTE_NAME = "fakeplayer";

// The length of the line that looks for the marker's surface, in units.
ConVar vt_distance("vt_distance", "1000", 0);
ConVar vantira_pl_managen("vantira_pl_managen", "1.0", 0, "Used to set the regeneration rate of the player's mana");
ConVar target_cone("target_cone", "35", 0);

// A survival message to the player alone, reliably, with the values as LONGs.
void SendSurvivalMessage(CBasePlayer *pPlayer, const char *pszName, const int *pValues, int count)
{
	// The filter holds this one player. pValues may be null when count is 0, since the loop then
	// reads nothing.
	CSingleUserRecipientFilter filter(pPlayer);
	filter.MakeReliable();
	UserMessageBegin(filter, pszName);
	for (int i = 0; i < count; ++i)
		WriteLong(pValues[i]);
	MessageEnd();
}

// A motion-disabled object may still be picked up when its class allows it.
bool AllowsPickupWhenMotionDisabled(CBaseEntity *pEntity)
{
	// The trailing star matches every class name with that beginning. The two families keep their
	// permission in different spawn flags, so each is tested with its own.
	if (pEntity->ClassMatches("prop_physics*"))
		return pEntity->HasSpawnFlags(CPhysicsProp::kPhysPropFlagEnableOnPickup);
	if (pEntity->ClassMatches("func_physbox*"))
		return pEntity->HasSpawnFlags(CPhysBox::kPhysBoxFlagEnableOnPickup);
	return false;
}
} // namespace

// Holding for one second gives 50. On the first update after release the button is still in
// m_afButtonLast, so the meter keeps its value once more, and the next update drops it to 0. This
// relies on m_afButtonLast holding the previous buttons.
void CBasePlayer::UpdateConcentration()
{
	const float frameTime = FrameTime();
	float concentration = m_flConcentration;
	if (m_nButtons & BUTTON_ATTACK2)
		concentration += CONCENTRATION_RATE * frameTime;
	else if (!(m_afButtonLast & BUTTON_ATTACK2))
		concentration = 0.0f;
	SetNetworked(m_flConcentration, std::clamp(concentration, 0.0f, CONCENTRATION_MAX));
}

// The effect level jumps up with the meter but falls at 75 a second: from 100, with the meter back
// at 0, it is 25 after one second. The larger of the two values wins, so it never sinks below the
// meter.
void CBasePlayer::UpdateEffectAndSurvivalClock()
{
	const float frameTime = FrameTime();
	SetNetworked(m_flEffectPct, std::max(m_flEffectPct - frameTime * EFFECT_DECAY_RATE, m_flConcentration));
	if (m_bSurvival)
		SetNetworked(m_flSurvivalTime, m_flSurvivalTime + frameTime);
}

// Clears neither the clock nor the counters, so a new start carries on from the old values unless
// ResetSurvivalMode ran before it.
void CBasePlayer::StartSurvivalMode()
{
	m_bSurvival = true;
	SendSurvivalMessage(this, "SurvivalModeStart", nullptr, 0);
}

// Sends the counters in array order and leaves them and the clock as they are; only
// ResetSurvivalMode sets them back to zero.
void CBasePlayer::EndSurvivalMode()
{
	m_bSurvival = false;
	SendSurvivalMessage(this, "SurvivalModeEnd", m_iSurvivalCounters, SURVIVAL_COUNTER_COUNT);
}

void CBasePlayer::ResetSurvivalMode()
{
	m_bSurvival = false;
	SetNetworked(m_flSurvivalTime, 0.0f);
	std::fill(std::begin(m_iSurvivalCounters), std::end(m_iSurvivalCounters), 0);
	SendSurvivalMessage(this, "SurvivalModeReset", nullptr, 0);
}

// Counts only while survival mode is on. The range check keeps a counter value outside the array
// from writing past it.
void CBasePlayer::AddSurvivalCount(SurvivalCounter counter)
{
	const int index = static_cast<int>(counter);
	if (m_bSurvival && index >= 0 && index < SURVIVAL_COUNTER_COUNT)
		++m_iSurvivalCounters[index];
}

// Pages are numbered from 1 and stored from 0, so page 1 is slot 0; a number outside the range is
// ignored.
void CBasePlayer::SetPageFound(int page, bool bFound)
{
	if (page < 1 || page > MAX_JOURNAL_PAGES)
		return;
	SetNetworked(m_bPages[page - 1], bFound);
}

bool CBasePlayer::IsPageFound(int page) const
{
	return page >= 1 && page <= MAX_JOURNAL_PAGES && m_bPages[page - 1];
}

// Makes the marker when the handle is empty, then steers it by what the eye line hits. Without a
// creator the entity stays null, ToTargetMarker gives null and nothing more happens, though the
// next call tries again.
void CBasePlayer::UpdateTargetMarker()
{
	CBaseEntity *pMarkerEntity = m_VantiraTarget.Get();
	if (!pMarkerEntity)
	{
		pMarkerEntity = CreateTargetMarker(this, Vector(0.0f, 0.0f, 0.0f));
		m_VantiraTarget = pMarkerEntity;
	}
	ITargetMarker *pMarker = ToTargetMarker(pMarkerEntity);
	if (!pMarker)
		return;
	if (GetFlags() & PLAYER_FL_FROZEN)
	{
		pMarker->TurnOff();
		return;
	}

	Vector eyes;
	Vector forward;
	EyePositionAndVectors(&eyes, &forward, nullptr, nullptr);
	traceresult_t trace;
	UTIL_TraceLine(eyes, eyes + forward * vt_distance.GetFloat(), MASK_TARGET_MARKER, this, 0, &trace);
	// A fraction of 1 means the line ran its full length without a hit, so there is no surface to
	// mark.
	if (trace.m_flFraction == 1.0f)
	{
		pMarker->TurnOff();
		return;
	}
	if (!pMarker->IsOn())
		pMarker->TurnOn();
	// Red marks an NPC, blue something that can be picked up, white the rest. NPCs are tested
	// first, so one that could also be picked up is still red. The two zero limits leave mass and
	// size unchecked.
	bool bHighlight = true;
	if (trace.m_pEntity && trace.m_pEntity->IsNPC())
		pMarker->SetMarkerColor(255, 0, 0, MARKER_ALPHA);
	else if (CanPickupPhysicsObject(trace.m_pEntity, 0.0f, 0.0f))
		pMarker->SetMarkerColor(0, 0, 255, MARKER_ALPHA);
	else
	{
		pMarker->SetMarkerColor(255, 255, 255, MARKER_ALPHA);
		bHighlight = false;
	}
	// Moved out by the surface normal, one unit long, so the marker does not lie in the surface
	// itself.
	pMarker->Place(trace.m_vecEndPos + trace.m_Plane.m_vecNormal, trace.m_Plane.m_vecNormal, bHighlight);
}

// The handle serves as the state: frozen without a substitute makes one and hides the player,
// unfrozen with one undoes that, and the other two cases change nothing. It can therefore run on
// every command.
void CBasePlayer::UpdateFrozenSubstitute()
{
	CBaseEntity *pSubstitute = m_hFakePlayer.Get();
	if (GetFlags() & PLAYER_FL_FROZEN)
	{
		// Without the substitute's class the player stays shown, and the console
		// is not told so on every command.
		if (pSubstitute || !EntityFactoryDictionary()->FindFactory(SUBSTITUTE_CLASS))
			return;
		pSubstitute = CreateEntityByName(SUBSTITUTE_CLASS);
		if (!pSubstitute)
			return;
		pSubstitute->SetName(AllocPooledString(SUBSTITUTE_NAME));
		pSubstitute->SetAbsOrigin(GetAbsOrigin());
		pSubstitute->SetAbsAngles(GetAbsAngles());
		DispatchSpawn(pSubstitute);
		m_hFakePlayer = pSubstitute;
		AddEffects(EF_HIDDEN);
		return;
	}
	if (!pSubstitute)
		return;
	// The player takes over the substitute's place and angles, which must be read before it is
	// removed.
	SetAbsOrigin(pSubstitute->GetAbsOrigin());
	SetAbsAngles(pSubstitute->GetAbsAngles());
	UTIL_Remove(pSubstitute);
	m_hFakePlayer = nullptr;
	RemoveEffects(EF_HIDDEN);
	NetworkStateChanged();
	UpdateTransmitState();
}

// Tests the entity as a whole first, then each of its physics objects, and last the limits.
bool CanPickupPhysicsObject(CBaseEntity *pEntity, float massLimit, float sizeLimit)
{
	if (!pEntity || pEntity->GetCollisionGroup() == COLGROUP_DEBRIS)
		return false;
	if (pEntity->GetBaseAnimating() && (pEntity->GetFlags() & FL_BEING_DISSOLVED))
		return false;
	IPhysicsObject *pPhysics = pEntity->GetPhysicsObject();
	if (!pPhysics || !pPhysics->IsMoveable() || pEntity->IsEFlagSet(ENTFLAG_NO_PLAYER_PICKUP) ||
		pEntity->GetMoveType() != MOVETYPE_QPHYSICS)
		return false;

	IPhysicsObject *objects[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(objects, MAX_PHYSICS_OBJECTS);
	if (count <= 0)
		return false;
	// The mass limit applies to the sum over all objects: two of 20 each make 40 and fail a limit
	// of 35. A sum equal to the limit passes.
	float totalMass = 0.0f;
	bool bNeedsClassPermission = false;
	for (int i = 0; i < count; ++i)
	{
		totalMass += objects[i]->GetMass();
		if ((objects[i]->GetGameFlags() & FVPHYSICS_NO_PLAYER_PICKUP) || objects[i]->IsHinged())
			return false;
		if (!objects[i]->IsMoveable())
			bNeedsClassPermission = true;
	}
	if (massLimit > 0.0f && totalMass > massLimit)
		return false;
	if (bNeedsClassPermission && !AllowsPickupWhenMotionDisabled(pEntity))
		return false;
	if (sizeLimit > 0.0f)
	{
		// One side above the limit is enough to refuse. The box is measured along the entity's own
		// axes, so turning the entity does not change the result.
		const Vector size = pEntity->CollisionProp()->OBBSize();
		if (size.x > sizeLimit || size.y > sizeLimit || size.z > sizeLimit)
			return false;
	}
	return true;
}
