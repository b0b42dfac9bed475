/*
 * Runs the life of a damageable prop from spawn to break. Spawn decides from health, piece count
 * and interactions whether the prop takes full damage, and OnTakeDamage then filters, scales and
 * adjusts each hit before the base class applies it. Death, the break and health inputs, and the
 * pressure think all lead to BreakApart, which fires outputs, explodes, makes pieces and ends in
 * FinishBreak. The pick-up methods share the attacker and influence time with BreakApart, so that
 * a recent carrier can be credited. They also drive the fade scale through a think context of its
 * own, apart from the main think.
 */
#include "dlls/physics/props/breakableprop.h"

#include "dlls/effects/envexplosion.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/io/healthinputs.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/physics/propdata/breakmodelsprecached.h"
#include "game_shared/physics/propdata/breakpiece.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/physics/propdata/propinteractions.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/icollideable.h"
#include "interfaces/igameevents.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstdlib>

extern SendPropTable DT_BaseAnimating;

namespace
{
// These three multipliers apply only when ScaleBreakableDamage gets no prop data; a CBreakableProp
// passes itself and so uses its own scales.
ConVar func_breakdmg_bullet("func_breakdmg_bullet", "0.5");
ConVar func_breakdmg_club("func_breakdmg_club", "1.5");
ConVar func_breakdmg_explosive("func_breakdmg_explosive", "1.25");
ConVar breakable_multiplayer("breakable_multiplayer", "1");
ConVar breakable_disable_gib_limit("breakable_disable_gib_limit", "0");

// Bits tested against a damage record's type. One record may carry several, so they are tested
// with a mask and never compared for equality.
constexpr int BREAKDMG_BULLET = 0x2;
constexpr int BREAKDMG_CLUB = 0x80;
constexpr int BREAKDMG_BLAST = 0x40;
constexpr int BREAKDMG_CRUSH = 0x1;
constexpr int BREAKDMG_TOUCH = 0x4;
constexpr int BREAKDMG_BURN = 0x8;
constexpr int BREAKDMG_DOUBLE_BULLET = 0x20000000;
constexpr int BREAKDMG_BURN_WHILE_BURNING = 0x10000000;
// Covers bits 15 to 21; any one of them is enough to zero the damage.
constexpr int BREAKDMG_IGNORED = 0x3F8000;

// The activity of the sequence a prop plays before it comes loose for the
// player's physics tool, found by name as models register it.
constexpr const char *BREAKPROP_DETACH_ACTIVITY = "ACT_FORCECANNON_DETACH";
// Performance modes.
constexpr int BREAKPROP_PERFORMANCE_NO_PIECES = 1;
constexpr int BREAKPROP_PERFORMANCE_ALL_PIECES = 2;
// Fire from damage and at half health lasts a random 10 to 15 seconds.
constexpr float BREAKPROP_IGNITE_MIN = 10.0f;
constexpr float BREAKPROP_IGNITE_MAX = 15.0f;
// Characters near a prop that explodes into fire burn this long.
constexpr float BREAKPROP_BURST_IGNITE_TIME = 30.0f;
// Pieces of a burning prop burn a random 5 to 10 seconds.
constexpr float BREAKPROP_PIECE_IGNITE_MIN = 5.0f;
constexpr float BREAKPROP_PIECE_IGNITE_MAX = 10.0f;
constexpr float BREAKPROP_BURST_SCALE = 100.0f;
// The collision group pieces of a prop of group 0 take.
constexpr int BREAKPROP_PIECE_DEFAULT_GROUP = 4;
// The AI sound a prop makes when it catches fire.
constexpr int BREAKPROP_IGNITE_SOUND_VOLUME = 128;
// The prop's own channel for it: a second fire reuses the record.
constexpr int BREAKPROP_IGNITE_SOUND_CHANNEL = 1;
constexpr float BREAKPROP_IGNITE_SOUND_DURATION = 1.0f;
// Flag of the "physicsprop" temporary entity: break the model into its pieces.
constexpr int BREAKPROP_TE_BREAK_MODEL = 1;

// Null for a null entity as well as for one of another class, so callers need just one check.
CBreakableProp *ToBreakableProp(CBaseEntity *pEntity)
{
	return dynamic_cast<CBreakableProp *>(pEntity);
}

// Runs before the piece's Spawn because Spawn replaces only an impact scale of 0 and starts the
// fade scale from the default copied here.
void BreakablePieceBeforeSpawn(CBaseEntity *pOwner, CBaseEntity *pPiece, const BreakParams_t &params)
{
	CBreakableProp *pPieceProp = ToBreakableProp(pPiece);
	if (!pPieceProp)
		return;
	pPieceProp->m_impactEnergyScale = params.m_flImpactEnergyScale;
	if (CBreakableProp *pOwnerProp = ToBreakableProp(pOwner))
		pPieceProp->CopyFadeFrom(pOwnerProp);
}

// Fire passes from a burning prop to its pieces. A piece that is itself a breakable prop still
// refuses it in Ignite unless it is flammable.
void BreakablePieceAfterSpawn(CBaseEntity *pOwner, CBaseEntity *pPiece)
{
	CBreakableProp *pOwnerProp = ToBreakableProp(pOwner);
	CBaseAnimating *pAnimatedPiece = pPiece->GetBaseAnimating();
	if (pOwnerProp && pOwnerProp->IsBurning() && pAnimatedPiece)
		pAnimatedPiece->Ignite(EngineRandomFloat(BREAKPROP_PIECE_IGNITE_MIN, BREAKPROP_PIECE_IGNITE_MAX));
}

// A fading piece that cannot break any further stops taking full damage; one with chunks of its
// own stays breakable.
void BreakablePieceFading(CBaseEntity *pPiece)
{
	CBreakableProp *pProp = ToBreakableProp(pPiece);
	if (pProp && pProp->m_iNumBreakableChunks == 0 && pProp->m_takedamage == DAMAGEMODE_FULL)
		pProp->SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
}

// The initializer runs during static initialization, so the hooks are in place without any
// explicit setup call. The bool exists only to give the lambda something to initialize.
[[maybe_unused]] const bool s_bBreakablePieceHooksSet = [] {
	BreakPieceHooks_t hooks;
	hooks.m_pfnBeforeSpawn = BreakablePieceBeforeSpawn;
	hooks.m_pfnAfterSpawn = BreakablePieceAfterSpawn;
	hooks.m_pfnFading = BreakablePieceFading;
	SetBreakPieceHooks(hooks);
	return true;
}();

// The detach activity's number, registered as models register their own
// activities when no model has named it yet.
Activity BreakablePropDetachActivity()
{
	// Looked up by name on each call, so the number stays right whether a model or this function
	// registered the activity first.
	int activity = ActivityRegistry_IndexForName(BREAKPROP_DETACH_ACTIVITY);
	if (activity == ACT_INVALID)
		activity = ActivityRegistry_RegisterPrivate(BREAKPROP_DETACH_ACTIVITY);
	return static_cast<Activity>(activity);
}

float BreakableHealthFraction(int health, int maxHealth)
{
	// Health 30 of 40 gives 0.75. A maximum below 1 counts as 1, which avoids dividing by zero,
	// and negative or excess health is clamped to 0 or 1.
	return std::clamp(static_cast<float>(health) / static_cast<float>(std::max(maxHealth, 1)), 0.0f, 1.0f);
}
} // namespace

// Ties members to saved fields, keys, inputs and outputs. The quoted names are the outside
// interface: a renamed member needs only its entry changed, while a renamed string breaks whatever
// refers to it.
DATADESC_BEGIN(CBreakableProp)
	DATADESC_OUTPUT(m_OnBreak, "OnBreak"),
	DATADESC_OUTPUT(m_OnHealthChanged, "OnHealthChanged"),
	DATADESC_INPUT_MEMBER(m_impactEnergyScale, FIELD_FLOAT, "physdamagescale"),
	DATADESC_KEY(m_iMinHealthDmg, FIELD_INTEGER, "minhealthdmg"),
	DATADESC_MEMBER(m_preferredCarryAngles, FIELD_VECTOR),
	DATADESC_MEMBER(m_createTick, FIELD_INTEGER),
	DATADESC_KEY(m_flPressureDelay, FIELD_FLOAT, "PressureDelay"),
	DATADESC_MEMBER(m_hBreaker, FIELD_EHANDLE),
	DATADESC_KEY(m_PerformanceMode, FIELD_INTEGER, "PerformanceMode"),
	DATADESC_MEMBER(m_flDmgModBullet, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDmgModClub, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDmgModExplosive, FIELD_FLOAT),
	DATADESC_MEMBER(m_iszPhysicsDamageTableName, FIELD_STRING),
	DATADESC_MEMBER(m_iszBreakableModel, FIELD_STRING),
	DATADESC_MEMBER(m_iBreakableSkin, FIELD_INTEGER),
	DATADESC_MEMBER(m_iBreakableCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_iMaxBreakableSize, FIELD_INTEGER),
	DATADESC_MEMBER(m_iszBasePropData, FIELD_STRING),
	DATADESC_MEMBER(m_iInteractions, FIELD_INTEGER),
	DATADESC_KEY(m_explodeDamage, FIELD_FLOAT, "ExplodeDamage"),
	DATADESC_KEY(m_explodeRadius, FIELD_FLOAT, "ExplodeRadius"),
	DATADESC_MEMBER(m_iNumBreakableChunks, FIELD_INTEGER),
	DATADESC_MEMBER(m_hPhysicsAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLastPhysicsInfluenceTime, FIELD_TIME),
	DATADESC_MEMBER(m_bBlockLOSSetByPropData, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bIsWalkableSetByPropData, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bOriginalBlockLOS, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nPhysgunState, FIELD_CHARACTER),
	DATADESC_OUTPUT(m_OnForceCannonDetach, "OnForceCannonDetach"),
	DATADESC_INPUT_MEMBER(m_fadeMinDist, FIELD_FLOAT, "fademindist"),
	DATADESC_INPUT_MEMBER(m_fadeMaxDist, FIELD_FLOAT, "fademaxdist"),
	DATADESC_MEMBER(m_flFadeScale, FIELD_FLOAT),
	DATADESC_KEY(m_flDefaultFadeScale, FIELD_FLOAT, "fadescale"),
	DATADESC_MEMBER(m_hLastAttacker, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Break", InputBreak),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetHealth", InputSetHealth),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "AddHealth", InputAddHealth),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "RemoveHealth", InputRemoveHealth),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableForcecannonPickup", InputEnableForcecannonPickup),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableForcecannonPickup", InputDisableForcecannonPickup),
	DATADESC_THINK(BreakThink),
	DATADESC_THINK(RampToDefaultFadeScale),
	DATADESC_CONTACT(BreakablePropTouch),
DATADESC_END(CBreakableProp)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BreakableProp)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
	MakeSendPropFloat("m_fadeMinDist", offsetof(CBreakableProp, m_fadeMinDist), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_fadeMaxDist", offsetof(CBreakableProp, m_fadeMaxDist), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flFadeScale", offsetof(CBreakableProp, m_flFadeScale), sizeof(float), 0, SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_BreakableProp);

// Ends the suppression opened above the send table, where offsetof is used on a class with virtual
// functions and several bases.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBreakableProp, DT_BreakableProp)

ConVar &BreakableMultiplayer()
{
	// The variable has internal linkage here, so other files reach it through this reference.
	return breakable_multiplayer;
}

ConVar &BreakableDisableGibLimit()
{
	return breakable_disable_gib_limit;
}

ConVar &BreakableBulletScale()
{
	return func_breakdmg_bullet;
}

ConVar &BreakableClubScale()
{
	return func_breakdmg_club;
}

ConVar &BreakableExplosiveScale()
{
	return func_breakdmg_explosive;
}

// Multipliers stack when several type bits are set. Without prop data and at the default values,
// 10 damage that is both club and blast becomes 10 * 1.5 * 1.25 = 18.75, and 20 damage from a
// doubled bullet becomes 20 * 0.5 * 2 = 20.
float ScaleBreakableDamage(const CTakeDamageInfo &info, IBreakableWithPropData *pPropData)
{
	const int type = info.GetDamageType();
	float damage = info.GetDamage();
	if (type & BREAKDMG_BULLET)
	{
		damage *= pPropData ? pPropData->GetBulletDamageScale() : func_breakdmg_bullet.GetFloat();
		if (type & BREAKDMG_DOUBLE_BULLET)
			damage *= 2.0f;
	}
	if (type & BREAKDMG_CLUB)
		damage *= pPropData ? pPropData->GetClubDamageScale() : func_breakdmg_club.GetFloat();
	if (type & BREAKDMG_BLAST)
		damage *= pPropData ? pPropData->GetExplosiveDamageScale() : func_breakdmg_explosive.GetFloat();
	// Both bits must be set in the same record. BreakablePropTouch puts them in separate records,
	// so its hits are not multiplied here.
	if ((type & BREAKDMG_TOUCH) && (type & BREAKDMG_CRUSH))
		damage *= 10.0f;
	// Tested last so that an ignored type wins over every multiplier above.
	if (type & BREAKDMG_IGNORED)
		damage = 0.0f;
	return damage;
}

void CBreakableProp::Spawn()
{
	// Reset before the base class spawns, so that scales set through the prop data setters during
	// that call are not overwritten.
	m_flDmgModBullet = 1.0f;
	m_flDmgModClub = 1.0f;
	m_flDmgModExplosive = 1.0f;
	BaseClass::Spawn();
	// The base class may have given the prop up; nothing below should run on an entity that is on
	// its way out.
	if (IsMarkedForDeletion())
		return;
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pStudioHdr && (pStudioHdr->m_nFlags & STUDIOHDR_FLAGS_NEVER_FADES))
		DisableDistanceFade();
	else
		SetNetworked(m_flFadeScale, m_flDefaultFadeScale);
	// Pieces counted from the model take precedence. The prop data's count is used only when the
	// model has none and a piece set is named.
	if (m_iNumBreakableChunks == 0 && m_iszBreakableModel != STRING_NONE && m_iBreakableCount > 0)
		m_iNumBreakableChunks = m_iBreakableCount;
	// Full damage needs both health and something to happen on breaking. A prop with health 50 but
	// no pieces and no break interaction ends with health 0 and reports events only.
	if (m_iHealth == 0)
		SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
	else if (m_iNumBreakableChunks != 0 || HasBreakInteraction())
		SetTakeDamage(DAMAGEMODE_FULL);
	else
	{
		m_iHealth = 0;
		SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
	}
	// Kept at 1 or more, so a prop without health still has a usable maximum.
	m_iMaxHealth = std::max(m_iHealth, 1);
	// OnTakeDamage compares against this tick to keep damage in the spawn tick from counting.
	m_createTick = CurrentTick();
	if (m_impactEnergyScale == 0.0f)
		m_impactEnergyScale = 0.1f;
	m_preferredCarryAngles = QAngle(-5.0f, 0.0f, 0.0f);
	// A model with a detach sequence must play it through OnPickupAttempt first; any other model
	// can be carried at once.
	m_nPhysgunState = HaveSequenceForActivity(BreakablePropDetachActivity()) ? CARRY_MUST_LET_GO : CARRY_FREE;
	m_hLastAttacker = nullptr;
	m_hBreaker = nullptr;
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBreakableProp::BreakablePropTouch);
}

bool CBreakableProp::HasBreakInteraction()
{
	// Any one of these lets a prop with health take full damage even without pieces. The launch
	// interactions are left out because they affect only how it is thrown.
	return HasInteraction(INTERACTION_BREAK_EXPLODE_FIRE) || HasInteraction(INTERACTION_FIRST_IMPACT_BREAK) ||
		   HasInteraction(INTERACTION_FLAMMABLE) || HasInteraction(INTERACTION_IGNITE_HALF_HEALTH) ||
		   HasInteraction(INTERACTION_EXPLOSIVE_RESIST);
}

void CBreakableProp::Precache()
{
	// Spawn reads this count, both to decide on full damage and to see whether it must fall back
	// to the prop data's count.
	m_iNumBreakableChunks = PrecacheBreakPieces(STRING(GetModelName()));
	BaseClass::Precache();
}

float CBreakableProp::ExplosiveResistFuse(float distance)
{
	if (distance < 32.0f)
		return EngineRandomFloat(0.1f, 0.2f);
	return std::max(std::min(distance, 256.0f) / 256.0f * 5.0f, 0.5f) + EngineRandomFloat(0.0f, 0.5f);
}

int CBreakableProp::ExplosiveResistKeep(float fuse, int health)
{
	// A fuse of 2.5 keeps 12 health, as the fraction is dropped, and never more than the prop has.
	// A fuse under 0.2 keeps 0, so a very close blast can still kill.
	return std::min(static_cast<int>(fuse * 5.0f), health);
}

// Works on a copy of the record in a fixed order: minimum, filter, attacker, scaling, spawn tick,
// then fire and explosion rules. The base class takes the health off last, with whatever damage
// those steps left.
int CBreakableProp::OnTakeDamage(const CTakeDamageInfo &inputInfo)
{
	// The minimum is compared with the damage as dealt, before any scaling.
	if (inputInfo.GetDamage() < static_cast<float>(m_iMinHealthDmg))
		return 0;
	if (!PassesDamageFilter(inputInfo))
		return 1;
	CBaseEntity *pAttacker = inputInfo.GetAttacker();
	// Only combat characters are remembered, and an earlier one stays when something else does the
	// damage. BreakApart credits this one first.
	if (pAttacker && pAttacker->GetCombatCharacter())
		m_hLastAttacker = pAttacker;

	CTakeDamageInfo info = inputInfo;
	info.SetDamage(ScaleBreakableDamage(inputInfo, this));

	// In the tick the prop spawned, the damage mode is lowered for the base call and then put
	// back. The early return also skips ignition and the health output.
	if (CurrentTick() == m_createTick)
	{
		const int takeDamage = m_takedamage;
		SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
		const int result = BaseClass::OnTakeDamage(info);
		SetTakeDamage(takeDamage);
		return result;
	}

	const int type = info.GetDamageType();
	// A burning prop shrugs off further burn damage unless the record is marked to hurt things
	// already on fire.
	if (IsBurning() && (type & BREAKDMG_BURN) && !(type & BREAKDMG_BURN_WHILE_BURNING))
		return 0;

	bool deadly = static_cast<float>(m_iHealth) <= info.GetDamage();
	// Turns a deadly blast into one that leaves some health. With health 40 and the blast 128
	// units away, the fuse is 2.5 to 3.0, so 12 to 15 health is kept and the damage becomes 28 to
	// 25.
	if (deadly && (type & BREAKDMG_BLAST) && HasInteraction(INTERACTION_EXPLOSIVE_RESIST) && info.GetInflictor())
	{
		const float distance = (WorldSpaceCenter() - info.GetInflictor()->WorldSpaceCenter()).Length();
		const int keep = ExplosiveResistKeep(ExplosiveResistFuse(distance), m_iHealth);
		info.SetDamage(static_cast<float>(m_iHealth - keep));
		// Tested again because the kept health may be 0, which leaves the hit deadly.
		deadly = static_cast<float>(m_iHealth) <= info.GetDamage();
	}

	// Fire starts only from hits the prop survives, including a blast just reduced above. Ignite
	// itself turns away props that are not flammable.
	if (!deadly)
	{
		if (type & (BREAKDMG_BLAST | BREAKDMG_BURN))
			Ignite(EngineRandomFloat(BREAKPROP_IGNITE_MIN, BREAKPROP_IGNITE_MAX));
		else if ((type & BREAKDMG_BULLET) && HasInteraction(INTERACTION_IGNITE_HALF_HEALTH))
		{
			// With a maximum of 100, a 10 point bullet at health 60 leaves 50 and triggers this.
			// The halving is integer division, so a maximum of 25 gives 12.
			if (static_cast<float>(m_iHealth) - info.GetDamage() <= static_cast<float>(m_iMaxHealth / 2))
			{
				// A bullet that hits such a prop while it burns takes all its remaining health,
				// here and in the branch for health above half.
				if (IsBurning())
					info.SetDamage(static_cast<float>(m_iHealth));
				else
				{
					// Health is refilled before the base class applies this same hit, so the shot
					// that starts the fire is taken from full health.
					m_iHealth = m_iMaxHealth;
					Ignite(EngineRandomFloat(BREAKPROP_IGNITE_MIN, BREAKPROP_IGNITE_MAX));
				}
			}
			else if (IsBurning())
				info.SetDamage(static_cast<float>(m_iHealth));
		}
	}

	const int result = BaseClass::OnTakeDamage(info);
	// Fired after the base call so that the output carries the fraction left by this hit.
	m_OnHealthChanged.Set(BreakableHealthFraction(m_iHealth, m_iMaxHealth), info.GetAttacker(), this);
	return result;
}

void CBreakableProp::Ignite(float flLifetime, bool bOnlyIfNPC, float flSize, bool bCalledByLevelDesigner)
{
	// A fire already burning is not prolonged by a second call, and no danger sound is made for
	// it.
	if (IsBurning() || !HasInteraction(INTERACTION_FLAMMABLE))
		return;
	BaseClass::Ignite(flLifetime, bOnlyIfNPC, flSize, bCalledByLevelDesigner);
	CSoundEnt::InsertSound(SOUND_DANGER, GetAbsOrigin(), BREAKPROP_IGNITE_SOUND_VOLUME,
						   BREAKPROP_IGNITE_SOUND_DURATION, this, BREAKPROP_IGNITE_SOUND_CHANNEL);
}

void CBreakableProp::Event_Killed(const CTakeDamageInfo &info)
{
	IPhysicsObject *pPhysics = GetPhysicsObject();
	// A frozen body is freed and given the hit's force first, because BreakApart reads the body's
	// velocity and hands it to the pieces.
	if (pPhysics && !pPhysics->IsMotionEnabled())
	{
		pPhysics->EnableMotion(true);
		PhysicsObjectTakeDamage(info);
	}
	BreakApart(info.GetInflictor(), info);
	BaseClass::Event_Killed(info);
}

IPhysicsObject *CBreakableProp::GetBreakPhysicsObject()
{
	return GetPhysicsObject();
}

// The order matters: damage is shut off, motion is read and solidity removed before the explosion
// and the pieces, and FinishBreak comes last because everything before it still uses the prop.
void CBreakableProp::BreakApart(CBaseEntity *pBreaker, const CTakeDamageInfo &info)
{
	// A prop breaks once: a second "Break" or touch in the same frame finds it gone.
	if (IsBrokenApart())
		return;
	if (g_pGameEventManager)
	{
		if (IGameEvent *pEvent = g_pGameEventManager->CreateEvent("break_prop"))
		{
			// The user id is 0 when the breaker is missing or is not a player.
			CBasePlayer *pPlayer = pBreaker && pBreaker->IsPlayer() ? ToBasePlayer(pBreaker) : nullptr;
			pEvent->SetInt("userid", pPlayer ? pPlayer->GetUserID() : 0);
			pEvent->SetInt("entindex", entindex());
			g_pGameEventManager->FireEvent(pEvent);
		}
	}

	// Set before the output and the explosion, either of which could otherwise damage the prop
	// again in the middle of its break.
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	m_OnBreak.FireOutput(pBreaker, this);

	Vector velocity(0.0f, 0.0f, 0.0f);
	AngularImpulse angularVelocity(0.0f, 0.0f, 0.0f);
	Vector origin;
	QAngle angles;
	IPhysicsObject *pPhysics = GetBreakPhysicsObject();
	// The physics body gives the truest motion and placement. Without one, the entity's own values
	// stand in, so the pieces always get an origin and velocity.
	if (pPhysics)
	{
		pPhysics->GetVelocity(&velocity, &angularVelocity);
		pPhysics->GetPosition(&origin, &angles);
		pPhysics->RecheckCollisionFilter();
	}
	else
	{
		velocity = GetAbsVelocity();
		const QAngle spin = GetLocalAngularVelocity();
		angularVelocity = AngularImpulse(spin.x, spin.y, spin.z);
		origin = GetAbsOrigin();
		angles = GetAbsAngles();
	}
	// The pieces and the explosion start inside the prop's own space, so it stops being solid
	// first.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);

	PhysBreakSound(this, GetPhysicsObject(), GetAbsOrigin());

	// Credit goes to the last character that damaged the prop, however long ago, then to a player
	// who picked it up or dropped it within the window, then to the record's attacker. After a
	// drop at time 10.0, a break at 11.5 counts for that player and one at 12.5 does not.
	CBaseEntity *pAttacker = info.GetAttacker();
	if (m_hLastAttacker.Get())
		pAttacker = m_hLastAttacker.Get();
	else if (m_hPhysicsAttacker.Get() && CurrentTime() - m_flLastPhysicsInfluenceTime <= PHYSICS_ATTACKER_WINDOW)
		pAttacker = m_hPhysicsAttacker.Get();

	// Either value alone is enough to make the prop explode.
	const bool explodes = m_explodeDamage > 0.0f || m_explodeRadius > 0.0f;
	const bool burstsIntoFire = HasInteraction(INTERACTION_BREAK_EXPLODE_FIRE);
	if (explodes)
	{
		ExplosionCreate(WorldSpaceCenter(), angles, pAttacker, FloatToIntTruncated(m_explodeDamage),
						FloatToIntTruncated(m_explodeRadius), true, 0.0f, true, burstsIntoFire);
		if (burstsIntoFire)
			EmitSound("PropaneTank.Burst");
	}

	OnBreak(velocity, angularVelocity, pBreaker);

	const int group = GetCollisionGroup() != 0 ? GetCollisionGroup() : BREAKPROP_PIECE_DEFAULT_GROUP;
	// Pieces start from the motion read above and inherit the prop's impact scale. They take its
	// collision group too, unless that is 0.
	const BreakParams_t params{origin, angles, velocity, angularVelocity, m_impactEnergyScale, BREAKPROP_BURST_SCALE,
							   group};
	// With several clients one temporary entity stands for the whole break and no pieces are made
	// on the server. The performance mode is not consulted on this path.
	if (MaxClients() > 1 && breakable_multiplayer.GetInt() != 0)
	{
		if (g_TempEnts)
		{
			CPASFilter filter(WorldSpaceCenter());
			Vector bodyVelocity(0.0f, 0.0f, 0.0f);
			// Without a body the message carries zero velocity.
			if (pPhysics)
				pPhysics->GetVelocity(&bodyVelocity, nullptr);
			g_TempEnts->PhysicsProp(filter, -1.0f, GetModelIndex(), GetAbsOrigin(), GetAbsAngles(), bodyVelocity,
								BREAKPROP_TE_BREAK_MODEL);
		}
	}
	else if (m_PerformanceMode != BREAKPROP_PERFORMANCE_NO_PIECES || breakable_disable_gib_limit.GetInt() != 0)
	{
		PropBreakableCreateAll(GetModelIndex(), pPhysics, params, this, -1,
							   m_PerformanceMode == BREAKPROP_PERFORMANCE_ALL_PIECES);
	}

	if (burstsIntoFire)
	{
		// A prop with neither explosion damage nor radius still gets a token explosion of damage
		// 1.
		if (!explodes)
			ExplosionCreate(origin, angles, pAttacker, 1, FloatToIntTruncated(m_explodeRadius), true, 0.0f);
		for (CEntitySphereQuery query(origin, m_explodeRadius); CBaseEntity *pEntity = query.GetCurrentEntity();
			 query.NextEntity())
		{
			CBaseCombatCharacter *pCharacter = pEntity->GetCombatCharacter();
			if (!pCharacter)
				continue;
			// This record is never dealt; it exists only to ask the character's damage filter
			// whether fire may affect it.
			CTakeDamageInfo burn(this, pAttacker, 1.0f, BREAKDMG_BURN);
			if (pCharacter->PassesDamageFilter(burn))
				pCharacter->Ignite(BREAKPROP_BURST_IGNITE_TIME);
		}
	}

	FinishBreak();
}

void CBreakableProp::FinishBreak()
{
	// Removal marks the prop for deletion, which is what the default IsBrokenApart tests. An
	// override that keeps the prop alive must override that method as well, or the prop could
	// break twice.
	UTIL_Remove(this);
}

// Bypasses OnTakeDamage, so filter, scaling and minimum do not apply. An unchanged value returns
// early without firing the output. Health may exceed the maximum: 150 of 100 is stored as it is
// and reported as 1.
bool CBreakableProp::ChangeHealth(int health, CBaseEntity *pActivator)
{
	if (health == m_iHealth)
		return true;
	m_iHealth = health;
	if (m_iMaxHealth == 0)
		m_iMaxHealth = 1;
	m_OnHealthChanged.Set(BreakableHealthFraction(m_iHealth, m_iMaxHealth), pActivator, this);
	if (m_iHealth >= 1)
		return true;
	// The prop names itself as attacker here, but BreakApart still prefers a remembered character
	// or recent carrier.
	CTakeDamageInfo info;
	info.SetAttacker(this);
	BreakApart(pActivator, info);
	return false;
}

void CBreakableProp::InputSetHealth(inputparams_t &params)
{
	// No value from the helper means the input asked for nothing usable, and health stays as it
	// is. The add and remove inputs work the same way.
	if (const std::optional<int> health = HealthAskedByInput(params.value, m_iHealth, EHealthInput::Set))
		ChangeHealth(*health, params.pActivator);
}

void CBreakableProp::InputAddHealth(inputparams_t &params)
{
	if (const std::optional<int> health = HealthAskedByInput(params.value, m_iHealth, EHealthInput::Add))
		ChangeHealth(*health, params.pActivator);
}

void CBreakableProp::InputRemoveHealth(inputparams_t &params)
{
	if (const std::optional<int> health = HealthAskedByInput(params.value, m_iHealth, EHealthInput::Remove))
		ChangeHealth(*health, params.pActivator);
}

void CBreakableProp::InputBreak(inputparams_t &params)
{
	// Breaks whatever the health or damage mode, so props that cannot be damaged can still be
	// broken by input.
	CTakeDamageInfo info;
	info.SetAttacker(this);
	BreakApart(params.pActivator, info);
}

void CBreakableProp::InputEnableForcecannonPickup(inputparams_t &)
{
	RemoveEFlags(EFL_NO_FORCECANNON_INTERACTION);
}

void CBreakableProp::InputDisableForcecannonPickup(inputparams_t &)
{
	AddEFlags(EFL_NO_FORCECANNON_INTERACTION);
}

void CBreakableProp::BreakablePropTouch(CBaseEntity *pOther)
{
	if (HasSpawnFlags(SF_PROP_BREAK_ON_TOUCH))
	{
		// One point per 100 units per second: a toucher at 500 counts as 5 and breaks a prop of
		// health 5 or less.
		const float speed = pOther->GetAbsVelocity().Length() * 0.01f;
		if (speed >= static_cast<float>(m_iHealth))
		{
			// The prop may be in events-only mode, in which the hit below would not count in full.
			SetTakeDamage(DAMAGEMODE_FULL);
			OnTakeDamage(CTakeDamageInfo(pOther, pOther, speed, BREAKDMG_CRUSH));
			// The toucher is hurt for a quarter of the same figure, 1.25 for a speed of 500, and
			// pushed away from the prop.
			CTakeDamageInfo hit(pOther, pOther, speed * 0.25f, BREAKDMG_TOUCH);
			Vector direction = pOther->GetAbsOrigin() - GetAbsOrigin();
			VectorNormalize(direction);
			CalculateExplosiveDamageForce(&hit, direction, GetAbsOrigin(), 1.0f);
			pOther->TakeDamage(hit);
		}
	}
	// Only something standing on the prop counts, not a touch from the side.
	if (HasSpawnFlags(SF_PROP_BREAK_ON_PRESSURE) && pOther->GetGroundEntity() == this)
	{
		m_hBreaker = pOther;
		// Further touches update the breaker but do not restart the delay, so standing still
		// cannot put the break off.
		if (m_pfnThink != static_cast<BASEPTR>(&CBreakableProp::BreakThink))
		{
			SetThink(&CBreakableProp::BreakThink);
			SetNextThink(CurrentTime() + m_flPressureDelay);
		}
	}
}

void CBreakableProp::BreakThink()
{
	CTakeDamageInfo info;
	info.SetAttacker(this);
	// The handle gives null if the presser is gone by now, and BreakApart accepts a null breaker.
	BreakApart(m_hBreaker.Get(), info);
}

void CBreakableProp::RampToDefaultFadeScale()
{
	// Each step adds 0.75% of the default. From 0 that takes 134 steps of 0.015 seconds, about 2
	// seconds.
	const float scale = m_flFadeScale + m_flDefaultFadeScale * 0.0075f;
	if (scale < m_flDefaultFadeScale)
	{
		SetNetworked(m_flFadeScale, scale);
		SetNextThink(CurrentTime() + FADE_RAMP_INTERVAL, FADE_RAMP_CONTEXT);
		return;
	}
	// The last step lands exactly on the default, which CopyFadeFrom relies on when it compares
	// the two for equality.
	SetNetworked(m_flFadeScale, m_flDefaultFadeScale);
	SetNextThink(NEVER_THINK_TIME, FADE_RAMP_CONTEXT);
}

void CBreakableProp::StartFadeRamp(float delay)
{
	// A named context keeps the ramp independent of the main think, which BreakThink uses.
	SetThink(&CBreakableProp::RampToDefaultFadeScale, CurrentTime() + delay, FADE_RAMP_CONTEXT);
}

void CBreakableProp::StopFadeRamp()
{
	SetNetworked(m_flFadeScale, 0.0f);
	// Clearing the think matters as much as the zero: a ramp still pending would raise the scale
	// again.
	SetThink(static_cast<BASEPTR>(nullptr), NEVER_THINK_TIME, FADE_RAMP_CONTEXT);
}

void CBreakableProp::DisableDistanceFade()
{
	SetNetworked(m_flFadeScale, 0.0f);
	// With the default at 0 as well, a ramp started later by a pick-up or drop ends at once at 0.
	m_flDefaultFadeScale = 0.0f;
}

void CBreakableProp::CopyFadeFrom(CBreakableProp *pSource)
{
	SetNetworked(m_flFadeScale, pSource->m_flFadeScale);
	m_flDefaultFadeScale = pSource->m_flDefaultFadeScale;
	// Equal values mean the source is not in the middle of a ramp, so no think is needed.
	if (m_flFadeScale == m_flDefaultFadeScale)
		return;
	// Carries on at the source's pace, but never sooner than one interval from now.
	const float next = std::max(pSource->GetNextThink(FADE_RAMP_CONTEXT), CurrentTime() + FADE_RAMP_INTERVAL);
	SetThink(&CBreakableProp::RampToDefaultFadeScale, next, FADE_RAMP_CONTEXT);
}

void CBreakableProp::UpdateBlocksLOSFromSize()
{
	// Every side must exceed 30 and at least one must exceed 40: 35 by 35 by 45 passes, 35 by 35
	// by 35 and 100 by 100 by 20 do not. This only ever turns blocking off.
	const Vector size = CollisionProp()->OBBSize();
	const bool large = size.x > 30.0f && size.y > 30.0f && size.z > 30.0f &&
					   (size.x > 40.0f || size.y > 40.0f || size.z > 40.0f);
	if (!large)
		SetBlocksLOS(false);
}

void CBreakableProp::SetBlocksLOSFromPropData(bool blocks)
{
	// Records that prop data made the choice, which the value alone could not show when it is
	// false.
	m_bBlockLOSSetByPropData = true;
	SetBlocksLOS(blocks);
}

void CBreakableProp::SetAIWalkableFromPropData(bool walkable)
{
	m_bIsWalkableSetByPropData = true;
	SetWalkableByAI(walkable);
}

// A prop that must detach refuses until its animation is done. The first attempt starts the
// sequence, later ones advance it, and even the attempt that finishes it returns false, so the
// pick-up succeeds on the next.
bool CBreakableProp::OnPickupAttempt(CBasePlayer *, int reason)
{
	if (m_nPhysgunState == CARRY_FREE)
		return true;
	if (m_nPhysgunState == CARRY_MUST_LET_GO)
	{
		ResetSequence(SelectSequenceForActivity(BreakablePropDetachActivity()));
		SetCycle(0.0f);
		// At rate 0 the sequence does not run by itself; the attempts below move it on.
		SetPlaybackRate(0.0f);
		SetNetworked(m_bClientSideFrameReset, !m_bClientSideFrameReset);
		m_nPhysgunState = CARRY_LETTING_GO;
		return false;
	}
	// A pick-up by hand advances by the frame time, any other kind by a fixed 0.5, so the latter
	// frees the prop in fewer attempts.
	AdvanceCycleManually(reason != PICKUP_REASON_HAND ? 0.5f : FrameTime());
	FireAnimationEvents(this);
	if (IsSequenceFinished())
	{
		SetPlaybackRate(1.0f);
		m_nPhysgunState = CARRY_FREE;
		m_OnForceCannonDetach.FireOutput(this, this);
	}
	return false;
}

void CBreakableProp::OnPickedUp(CBasePlayer *pPlayer, int reason)
{
	// Held in the hand, the prop keeps fade scale 0 until it is dropped; taken any other way, it
	// starts ramping back after the delay.
	if (reason == PICKUP_REASON_HAND)
		StopFadeRamp();
	else
		StartFadeRamp(FADE_RAMP_DELAY);
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
	// Saved before it is cleared, as OnDropped restores this value.
	m_bOriginalBlockLOS = BlocksLOS();
	SetBlocksLOS(false);
}

void CBreakableProp::OnDropped(CBasePlayer *pPlayer, int)
{
	StartFadeRamp(FADE_RAMP_DELAY);
	// The drop renews the influence time, so the attacker window runs from the release and not
	// from the pick-up.
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
	SetBlocksLOS(m_bOriginalBlockLOS);
}

bool CBreakableProp::HasPreferredCarryAngles(CBasePlayer *)
{
	return HasInteraction(INTERACTION_LAUNCH_SPIN_Z);
}

Vector CBreakableProp::GetLaunchAngularImpulse()
{
	// Either interaction cancels the default random spin, so the prop leaves the carrier without
	// tumbling.
	if (HasInteraction(INTERACTION_LAUNCH_NO_SPIN) || HasInteraction(INTERACTION_LAUNCH_SPIN_Z))
		return Vector(0.0f, 0.0f, 0.0f);
	return CDefaultPlayerPickupQPhysics::GetLaunchAngularImpulse();
}

CBaseEntity *CBreakableProp::HasPhysicsAttacker(float dt)
{
	// True while the last pick-up or drop is at most dt seconds old: at time 10 with dt 1, one at
	// 9.5 counts and one at 8.5 does not. The handle may still give null if the player is gone.
	if (CurrentTime() - dt <= m_flLastPhysicsInfluenceTime)
		return m_hPhysicsAttacker.Get();
	return nullptr;
}
