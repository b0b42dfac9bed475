/*
 * Runs a fire from start to end through one think function. Create sizes the flame, schedules
 * FlameThink and attaches to the victim; each think then either stops the flame or calls Burn and
 * books the next think. A flame ends through GoOut when its time is up, or by direct removal when
 * the victim is gone or is a dead NPC. The sound flag is shared by the attach, end and removal
 * steps, so that a flame which started its sound also stops it, once.
 */
#include "dlls/effects/entityflame.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(entityflame, CEntityFlame);
ENTITY_FACTORY(env_entity_igniter, CEntityFlame);

// The "lifetime" key fills the same field that Create overwrites with an end time, so a placed
// igniter holds a duration there and a burning flame a moment on the clock.
DATADESC_BEGIN(CEntityFlame)
	DATADESC_KEY(m_flLifetime, FIELD_FLOAT, "lifetime"),
	DATADESC_MEMBER(m_flSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_hEntAttached, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bUseHitboxes, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Ignite", InputIgnite),
	DATADESC_THINK(FlameThink),
DATADESC_END(CEntityFlame)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EntityFlame)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropFloatNoScale("m_flSize", offsetof(CEntityFlame, m_flSize), sizeof(float)),
	SendPropEHandle("m_hEntAttached", offsetof(CEntityFlame, m_hEntAttached)),
	MakeSendPropInt("m_bUseHitboxes", offsetof(CEntityFlame, m_bUseHitboxes), sizeof(bool), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_EntityFlame);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEntityFlame, DT_EntityFlame)

namespace
{
constexpr const char *SOUND_STOP_BURNING = "General.StopBurning";
constexpr const char *SOUND_BURNING_FLESH = "General.BurningFlesh";
constexpr const char *SOUND_BURNING_OBJECT = "General.BurningObject";
// The box the bubbles of a victim under water rise in, about its centre.
const Vector BUBBLE_BOX_MINS(-32.0f, -32.0f, -32.0f);
// The top of the box is level with the centre: for a centre at height 100 the bubbles span heights
// 68 to 100.
const Vector BUBBLE_BOX_MAXS(32.0f, 32.0f, 0.0f);

FlameHeatReceiver_t g_pfnFlameHeatReceiver = nullptr;
} // namespace

void SetFlameHeatReceiver(FlameHeatReceiver_t pfnReceiver)
{
	// Burn tests the pointer at each burn, so passing null simply ends the heating.
	g_pfnFlameHeatReceiver = pfnReceiver;
}

CEntityFlame *CEntityFlame::Create(CBaseEntity *pTarget, bool bUseHitboxes)
{
	if (!pTarget)
		return nullptr;
	auto *pFlame = dynamic_cast<CEntityFlame *>(CreateEntityByName("entityflame"));
	if (!pFlame)
		return nullptr;
	// Create doesn't go through DispatchSpawn, so the sounds are precached here, before
	// AttachToEntity plays one.
	pFlame->Precache();
	const Vector extent = pTarget->CollisionProp()->OBBSize();
	pFlame->SetAbsOrigin(pTarget->GetAbsOrigin());
	// A box 32 by 32 wide gives size 32; one of 10 by 14 averages 12 and is raised to 16. Burn
	// then uses half the size as its radius.
	pFlame->SetFlameSize(std::max((extent.x + extent.y) * 0.5f, MIN_SIZE));
	pFlame->SetThink(&CEntityFlame::FlameThink);
	// With the default two seconds the thinks fall near 0.1, 0.3 and so on to 1.9, about ten
	// burns, and the one near 2.1 puts the flame out.
	pFlame->SetNextThink(CurrentTime() + FIRST_BURN_DELAY);
	pFlame->AttachToEntity(pTarget);
	pFlame->AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	pFlame->SetLifetime(DEFAULT_LIFETIME);
	pFlame->UpdateTransmitState();
	pFlame->SetUseHitboxes(bUseHitboxes);
	return pFlame;
}

void CEntityFlame::Precache()
{
	PrecacheScriptSound(SOUND_STOP_BURNING);
	PrecacheScriptSound(SOUND_BURNING_FLESH);
	PrecacheScriptSound(SOUND_BURNING_OBJECT);
}

void CEntityFlame::AttachToEntity(CBaseEntity *pTarget)
{
	SetNetworked(m_hEntAttached, pTarget);
	EmitSound(pTarget->IsNPC() ? SOUND_BURNING_FLESH : SOUND_BURNING_OBJECT);
	m_bPlayingSound = true;
	SetParent(pTarget);
}

void CEntityFlame::SetLifetime(float seconds)
{
	m_flLifetime = CurrentTime() + seconds;
}

void CEntityFlame::UpdateOnRemove()
{
	// GoOut has already cleared the flag for a flame that ran its time; the other ways out reach
	// here with it set.
	if (m_bPlayingSound)
	{
		EmitSound(SOUND_STOP_BURNING);
		m_bPlayingSound = false;
	}
	BaseClass::UpdateOnRemove();
}

void CEntityFlame::FlameThink()
{
	CBaseEntity *pVictim = m_hEntAttached.Get();
	if (!pVictim)
	{
		UTIL_Remove(this);
		return;
	}
	if (pVictim->GetFlags() & FL_HANDED_TO_CLIENT_RAGDOLL)
	{
		// The alpha hides the flame, and without a think function it burns no more. It isn't
		// removed here.
		SetRenderAlpha(0);
		SetThink(static_cast<BASEPTR>(nullptr));
		return;
	}
	if (pVictim->IsNPC() && pVictim->m_lifeState != LIFESTATE_LIVING)
	{
		UTIL_Remove(this);
		if (CBaseAnimating *pAnimating = pVictim->GetBaseAnimating())
			pAnimating->Extinguish();
		return;
	}
	// Water doesn't end the flame in this function: the bubbles come on top of the burn.
	if (pVictim->m_nWaterLevel > 0)
	{
		const Vector centre = pVictim->WorldSpaceCenter();
		UTIL_Bubbles(centre + BUBBLE_BOX_MINS, centre + BUBBLE_BOX_MAXS, BUBBLE_COUNT);
	}
	if (CurrentTime() >= m_flLifetime)
	{
		GoOut(pVictim);
		return;
	}
	// Burn may kill the victim, so pVictim isn't used afterwards; the next think fetches it again
	// from the handle.
	Burn(pVictim);
	SetNextThink(CurrentTime() + BURN_INTERVAL);
}

void CEntityFlame::Burn(CBaseEntity *pVictim)
{
	const float radius = m_flSize * 0.5f;
	ApplyRadiusDamage(CTakeDamageInfo(this, this, RADIUS_DAMAGE, DMG_FLAME), GetAbsOrigin(), radius, 0, pVictim);
	// DMG_FLAME_DIRECT contains the DMG_FLAME bit, 0x8, so a test for that bit matches both kinds
	// of damage.
	pVictim->TakeDamage(CTakeDamageInfo(this, this, VICTIM_DAMAGE, DMG_FLAME_DIRECT));
	if (g_pfnFlameHeatReceiver)
		g_pfnFlameHeatReceiver(GetAbsOrigin(), radius, HEAT);
}

void CEntityFlame::GoOut(CBaseEntity *pVictim)
{
	EmitSound(SOUND_STOP_BURNING);
	m_bPlayingSound = false;
	// Replacing FlameThink means no burn happens during the REMOVE_DELAY wait.
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + REMOVE_DELAY);
	// Every animated victim is put out, not only characters: a prop left
	// marked burning could never be set on fire again, and its break pieces
	// would be lit long after the flame went out.
	if (CBaseAnimating *pAnimating = pVictim->GetBaseAnimating())
		pAnimating->Extinguish();
}

void CEntityFlame::InputIgnite(inputparams_t &params)
{
	if (m_target == STRING_NONE)
		return;
	for (CBaseEntity *pTarget = gEntList.FindEntityGeneric(nullptr, STRING(m_target), this, params.pActivator);
		 pTarget; pTarget = gEntList.FindEntityGeneric(pTarget, STRING(m_target), this, params.pActivator))
	{
		if (CBaseCombatCharacter *pCharacter = ToBaseCombatCharacter(pTarget))
		{
			pCharacter->Ignite(m_flLifetime, true, 0.0f, false);
			continue;
		}
		// Create has set the default lifetime; this replaces it, turning the igniter's duration
		// into an end time.
		if (CEntityFlame *pFlame = Create(pTarget, true))
			pFlame->SetLifetime(m_flLifetime);
	}
}
