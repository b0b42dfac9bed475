/*
 * Ties a dissolve effect to a victim, networks its timeline and ends by killing and removing the
 * victim. Create does the setup: players are only damaged, NPCs may first be swapped for a
 * ragdoll, and the effect is parented before it spawns, because Spawn and the thinks find the
 * victim through the move parent. DissolveThink then runs the timeline, while ElectrocuteThink
 * shakes a ragdoll on a context of its own. CreateFrom copies a running dissolve to another
 * entity, and the Dissolve input starts new ones through each character's own Dissolve.
 */
#include "dlls/effects/entitydissolve.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "dlls/physics/ragdolls/ragdollprop.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(env_entity_dissolver, CEntityDissolve);

DATADESC_BEGIN(CEntityDissolve)
	DATADESC_MEMBER(m_flStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_flFadeInStart, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFadeInLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFadeOutModelStart, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFadeOutModelLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFadeOutStart, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFadeOutLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_nDissolveType, FIELD_INTEGER),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Dissolve", InputDissolve),
	DATADESC_THINK(DissolveThink),
	DATADESC_THINK(ElectrocuteThink),
DATADESC_END(CEntityDissolve)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EntityDissolve)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropFloatNoScale("m_flStartTime", offsetof(CEntityDissolve, m_flStartTime), sizeof(float)),
	SendPropFloatNoScale("m_flFadeInStart", offsetof(CEntityDissolve, m_flFadeInStart), sizeof(float)),
	SendPropFloatNoScale("m_flFadeInLength", offsetof(CEntityDissolve, m_flFadeInLength), sizeof(float)),
	SendPropFloatNoScale("m_flFadeOutModelStart", offsetof(CEntityDissolve, m_flFadeOutModelStart), sizeof(float)),
	SendPropFloatNoScale("m_flFadeOutModelLength", offsetof(CEntityDissolve, m_flFadeOutModelLength),
						 sizeof(float)),
	SendPropFloatNoScale("m_flFadeOutStart", offsetof(CEntityDissolve, m_flFadeOutStart), sizeof(float)),
	SendPropFloatNoScale("m_flFadeOutLength", offsetof(CEntityDissolve, m_flFadeOutLength), sizeof(float)),
	MakeSendPropInt("m_nDissolveType", offsetof(CEntityDissolve, m_nDissolveType), sizeof(int), 2, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_EntityDissolve);

// GCC warns about offsetof on a class that is not standard layout, such as one with virtual
// methods; the pop ends the silence after the table.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEntityDissolve, DT_EntityDissolve)

namespace
{
// The player's damage when dissolved, and the kill blows of an electrocuted
// NPC and of a victim at the end of its dissolve (none leaves a ragdoll).
constexpr int DMG_DISSOLVE_PLAYER = 0x400800;
constexpr int DMG_DISSOLVE_ELECTROCUTE_KILL = 0x400900;
constexpr int DMG_DISSOLVE_END = 0x1FFC829;
constexpr float DISSOLVE_KILL_DAMAGE = 10000.0f;
// The first think of the dissolve and of the ragdoll's shaking, and the
// dissolve's think while its timeline runs.
constexpr float DISSOLVE_THINK_DELAY = 0.01f;
constexpr float DISSOLVE_THINK_INTERVAL = 0.015f;
// Drawn tinted by the render colour, and the collision group of a body
// being dissolved.
constexpr int RENDERMODE_TRANS_COLOR = 1;
constexpr int COLGROUP_DISSOLVING = 16;

// The dissolver among the entity's move children; null when none.
CEntityDissolve *DissolverOf(CBaseEntity *pEntity)
{
	for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		if (auto *pDissolve = dynamic_cast<CEntityDissolve *>(pChild))
			return pDissolve;
	}
	return nullptr;
}
} // namespace

CEntityDissolve *CEntityDissolve::Create(CBaseEntity *pTarget, const char *pszSpriteName, float flStartTime,
										 int dissolveType, bool *pRagdollCreated)
{
	if (pRagdollCreated)
		*pRagdollCreated = false;
	if (!pszSpriteName)
		pszSpriteName = DEFAULT_SPRITE;
	if (!pTarget)
		return nullptr;
	if (pTarget->IsPlayer())
	{
		KillPlayer(pTarget);
		return nullptr;
	}
	auto *pDissolve = dynamic_cast<CEntityDissolve *>(CreateEntityByName("env_entity_dissolver"));
	if (!pDissolve)
		return nullptr;
	// Sent in 2 unsigned bits, so a type has to lie between 0 and 3.
	pDissolve->m_nDissolveType = dissolveType;
	if (IsElectrical(dissolveType))
	{
		if (CBaseEntity *pRagdoll = ReplaceByRagdoll(pTarget))
		{
			if (pRagdollCreated)
				*pRagdollCreated = true;
			pTarget = pRagdoll;
		}
	}
	pDissolve->m_ModelName = pszSpriteName[0] ? AllocPooledString(pszSpriteName) : STRING_NONE;
	pDissolve->SetParent(pTarget);
	pDissolve->SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
	pDissolve->SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
	// Spawn compares this with the current time and may run the first think at once, so the
	// parent, type and start time all have to be set before DispatchSpawn.
	pDissolve->m_flStartTime = flStartTime;
	// A victim that cannot dissolve (not animated) sends the effect away at once.
	if (DispatchSpawn(pDissolve) != 0 || pDissolve->IsMarkedForDeletion())
		return nullptr;
	pDissolve->AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	pDissolve->UpdateTransmitState();
	pTarget->DispatchResponse(IsElectrical(dissolveType) ? CONCEPT_ELECTROCUTE_SCREAM : CONCEPT_DISSOLVE_SCREAM);
	return pDissolve;
}

// Armour goes first so that it cannot absorb part of the blow. A player with 80 health then takes
// 80 damage, with itself as the attacker.
void CEntityDissolve::KillPlayer(CBaseEntity *pPlayer)
{
	if (CBasePlayer *pBasePlayer = ToBasePlayer(pPlayer))
		pBasePlayer->SetArmorValue(0);
	pPlayer->TakeDamage(
		CTakeDamageInfo(pPlayer, pPlayer, static_cast<float>(pPlayer->GetHealth()), DMG_DISSOLVE_PLAYER));
}

CBaseEntity *CEntityDissolve::ReplaceByRagdoll(CBaseEntity *pTarget)
{
	CBaseAnimating *pNPC = pTarget->IsNPC() ? pTarget->GetBaseAnimating() : nullptr;
	if (!pNPC || !pNPC->CanTurnIntoRagdoll())
		return nullptr;
	// The ragdoll is made from the NPC, so this has to come before the NPC is removed.
	CBaseEntity *pRagdoll = CreateServerRagdoll(pNPC, 0, CTakeDamageInfo(), COLGROUP_DISSOLVING, false);
	if (!pRagdoll)
		return nullptr;
	// A living NPC first takes a killing blow credited to player 1, so it goes through damage
	// before it disappears; one no longer living is just removed.
	if (pNPC->m_lifeState == LIFESTATE_LIVING)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(1);
		pNPC->TakeDamage(CTakeDamageInfo(pPlayer, pPlayer, DISSOLVE_KILL_DAMAGE, DMG_DISSOLVE_ELECTROCUTE_KILL));
	}
	UTIL_Remove(pNPC);
	return pRagdoll;
}

CEntityDissolve *CEntityDissolve::CreateFrom(CBaseEntity *pTarget, CBaseEntity *pSource)
{
	CEntityDissolve *pSourceDissolve = pSource ? DissolverOf(pSource) : nullptr;
	if (!pSourceDissolve)
		return nullptr;
	// The old start time keeps the two in step: a source started at 10 and copied at 11 leaves the
	// new effect 1 second of its 2.
	return Create(pTarget, pSourceDissolve->GetSpriteName(), pSourceDissolve->m_flStartTime,
				  pSourceDissolve->m_nDissolveType);
}

const char *CEntityDissolve::GetSpriteName() const
{
	return STRING(m_ModelName);
}

void CEntityDissolve::Precache()
{
	PrecacheModel(m_ModelName != STRING_NONE ? STRING(m_ModelName) : DEFAULT_SPRITE);
}

void CEntityDissolve::Spawn()
{
	BaseClass::Spawn();
	Precache();
	if (m_ModelName != STRING_NONE)
		SetModel(STRING(m_ModelName));
	CBaseEntity *pParent = GetMoveParent();
	// The named context gives the shaking its own schedule beside DissolveThink. A victim that
	// stayed an NPC is not shaken.
	if (IsElectrical(m_nDissolveType) && dynamic_cast<CRagdollProp *>(pParent))
	{
		SetThink(&CEntityDissolve::ElectrocuteThink, CurrentTime() + DISSOLVE_THINK_DELAY, ELECTROCUTE_CONTEXT);
	}
	// The send table reads members, so the timeline's constants are copied into them for clients
	// to receive.
	m_flFadeInStart = FADE_IN_START;
	m_flFadeInLength = FADE_IN_LENGTH;
	m_flFadeOutModelStart = FADE_OUT_MODEL_START;
	m_flFadeOutModelLength = FADE_OUT_MODEL_LENGTH;
	m_flFadeOutStart = FADE_OUT_START;
	m_flFadeOutLength = FADE_OUT_LENGTH;
	SetNetworked(m_nRenderMode, RENDERMODE_TRANS_COLOR);
	SetRenderColorRGB(255, 255, 255);
	SetRenderAlpha(255);
	SetNetworked(m_nRenderFX, 0);
	if (pParent)
		pParent->SetCollisionGroup(COLGROUP_DISSOLVING);
	SetThink(&CEntityDissolve::DissolveThink);
	// A start time in the past, as CreateFrom can pass, is caught up at once. That first think may
	// remove this entity, which is why Create checks for deletion after the spawn.
	if (CurrentTime() > m_flStartTime)
		DissolveThink();
	else
		SetNextThink(CurrentTime() + DISSOLVE_THINK_DELAY);
}

void CEntityDissolve::DissolveThink()
{
	CBaseEntity *pParent = GetMoveParent();
	// Covers a victim removed in the meantime as well as one that was never animated.
	if (!pParent || !pParent->GetBaseAnimating())
	{
		UTIL_Remove(this);
		return;
	}
	// Only this entity is hidden; the timeline still runs to its end.
	if (pParent->GetFlags() & FL_HANDED_TO_CLIENT_RAGDOLL)
		SetRenderAlpha(0);
	const float elapsed = CurrentTime() - m_flStartTime;
	if (elapsed < m_flFadeInStart)
	{
		SetNextThink(m_flStartTime + m_flFadeInStart);
		return;
	}
	// The end lies at 2.0 + 0.0 = 2 seconds, so a dissolve started at 10 ends on the first think
	// at 12 or later. Until then each think repeats the parent and flag checks above.
	if (elapsed < m_flFadeOutStart + m_flFadeOutLength)
	{
		SetNextThink(CurrentTime() + DISSOLVE_THINK_INTERVAL);
		return;
	}
	CBaseEntity *pPlayer = UTIL_PlayerByIndex(1);
	pParent->TakeDamage(CTakeDamageInfo(pPlayer, pPlayer, DISSOLVE_KILL_DAMAGE, DMG_DISSOLVE_END));
	// Player 1's entity takes the blow but is not removed; another victim goes right after it.
	if (pParent != pPlayer)
		UTIL_Remove(pParent);
	UTIL_Remove(this);
}

void CEntityDissolve::ElectrocuteThink()
{
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(GetMoveParent());
	// Returning without a new think time ends the shaking.
	if (!pRagdoll)
		return;
	IPhysicsObject *pObjects[MAX_PHYSICS_OBJECTS];
	const int count = pRagdoll->GetPhysicsObjectList(pObjects, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < count; ++i)
	{
		const Vector impulse(EngineRandomFloat(-JITTER_IMPULSE, JITTER_IMPULSE),
							 EngineRandomFloat(-JITTER_IMPULSE, JITTER_IMPULSE),
							 EngineRandomFloat(-JITTER_IMPULSE, JITTER_IMPULSE));
		// Each axis is drawn on its own, so a shove along a diagonal can reach 2400 x sqrt(3),
		// about 4157.
		pObjects[i]->ApplyForceCenter(impulse);
	}
	// The context name is needed here too: without it the call would move DissolveThink's time
	// instead.
	SetNextThink(CurrentTime() + EngineRandomFloat(JITTER_MIN_INTERVAL, JITTER_MAX_INTERVAL), ELECTROCUTE_CONTEXT);
}

void CEntityDissolve::InputDissolve(inputparams_t &params)
{
	if (m_target == STRING_NONE)
		return;
	for (CBaseEntity *pTarget = gEntList.FindEntityGeneric(nullptr, STRING(m_target), this, params.pActivator);
		 pTarget; pTarget = gEntList.FindEntityGeneric(pTarget, STRING(m_target), this, params.pActivator))
	{
		// The search resumes after the previous match, and matches that are no combat characters
		// are passed over.
		if (CBaseCombatCharacter *pCharacter = ToBaseCombatCharacter(pTarget))
			pCharacter->Dissolve(nullptr, CurrentTime(), true, DISSOLVE_NORMAL);
	}
}
