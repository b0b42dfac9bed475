// CBaseEntity::FireBullets: each bullet of a volley traced with its spread,
// triggers along its path and what it hits damaged through the multi-damage
// accumulator, water met on the way, impacts and tracers.
#include "game_shared/effectdispatch.h"
#include "dlls/entities/base/baseentity.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "game_shared/bullets/shotspread.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/ammodef.h"
#include "game_shared/multidamage.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
ConVar ai_debug_shoot_positions("ai_debug_shoot_positions", "0", FCVAR_SHARED_VALUE | FCVAR_CHEAT);

constexpr int MASK_WATER_OR_SLIME = CONTENTS_WATER | CONTENTS_SLIME;
constexpr int WATERLEVEL_HEAD = 3;
constexpr float MAX_BUBBLE_TRAIL = 400.0f;
// The sound a bullet's impact makes for the AI, and the channel a caller may ask for.
constexpr int BULLET_IMPACT_VOLUME = 200;
constexpr float BULLET_IMPACT_SECONDS = 0.5f;
constexpr int BULLET_IMPACT_CHANNEL = 5;
// The game material of breakable glass.
constexpr int GAME_MATERIAL_BREAKABLE_GLASS = 'Y';
// How far beyond the glass its far side is looked for.
constexpr float GLASS_MAX_THICKNESS = 64.0f;
// The box of the odd pellets of a player's volley.
const Vector PELLET_HULL_MINS(-3.0f, -3.0f, -3.0f);
const Vector PELLET_HULL_MAXS(3.0f, 3.0f, 3.0f);

// Every tracer-carrying volley of every shooter counts its bullets here.
int g_nTracerCount = 0;

// Single player with the local player fully under water.
bool LocalPlayerUnderWater()
{
	if (IsMultiplayer())
		return false;
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	return pPlayer && pPlayer->m_nWaterLevel == WATERLEVEL_HEAD;
}

// Bubbles along the shot from where its tracer starts, for at most 400 units.
void CreateBubbleTrail(CBaseEntity *pShooter, const Vector &start, const Vector &end, const Vector &direction)
{
	Vector tracerStart;
	pShooter->GetTracerOrigin(start, &tracerStart);
	// Taking off 0.1 makes a shot that ends where it starts come out negative, so it leaves no
	// bubbles.
	float distance = (end - start).Length() - 0.1f;
	if (distance <= 0.0f)
		return;
	float length = std::min(distance, MAX_BUBBLE_TRAIL);
	// One bubble for each full 20 units: 110 units give 5, 399 give 19. Beyond 400 both length and
	// count stay fixed, at 400 units and 20 bubbles.
	int count = distance > MAX_BUBBLE_TRAIL ? 20 : static_cast<int>(distance * 0.05f);
	UTIL_BubbleTrail(tracerStart, tracerStart + direction * length, count);
}

// A player, or a vehicle a player drives, takes player damage.
bool HitsPlayer(CBaseEntity *pEntity)
{
	return pEntity && (pEntity->IsPlayer() || VehicleDriver(pEntity));
}

// Whether the bullet met breakable glass: a "func_breakable" whose surface is
// of the glass game material.
bool HitsBreakableGlass(const traceresult_t &trace)
{
	if (!trace.m_pEntity || !g_pPhysicsSurfaceProps || !trace.m_pEntity->ClassMatches("func_breakable"))
		return false;
	const surfaceprops_t *pSurface = g_pPhysicsSurfaceProps->GetSurfaceData(trace.m_nSurfaceProps);
	return pSurface && (pSurface->m_nGameMaterial & 0xFF) == GAME_MATERIAL_BREAKABLE_GLASS;
}
} // namespace

// Carries a bullet on through a pane: finds where it leaves the glass and fires one new bullet
// from there through FireBullets, which may call back here for the next pane. The recursion ends
// because each onward bullet has less range than the one before it.
void CBaseEntity::HandleGlassHit(const bulletsdesc_t &info, const traceresult_t &trace, const Vector &direction)
{
	CEffectData data;
	data.m_vOrigin = trace.m_vecEndPos;
	data.m_vNormal = trace.m_Plane.m_vecNormal;
	DispatchEffect("GlassImpact", data);

	// The far side: a line from beyond the glass back to where the bullet went in.
	const float rangeLeft = info.distance * (1.0f - trace.m_flFraction);
	// A bullet with 64 units or less to go stops in the glass. With a distance of 1000, a hit at
	// fraction 0.95 leaves 50 and ends here, while one at 0.5 leaves 500 and goes on.
	if (!g_pEngineTrace || rangeLeft <= GLASS_MAX_THICKNESS)
		return;
	raydesc_t back;
	back.Init(trace.m_vecEndPos + direction * GLASS_MAX_THICKNESS, trace.m_vecEndPos);
	traceresult_t exit{};
	exit.m_flFraction = 1.0f;
	g_pEngineTrace->ClipRayToEntity(back, MASK_BULLET_PATH, trace.m_pEntity, &exit);
	// Starting solid means the point 64 units on is still inside the pane, and a full fraction
	// means the line back met nothing. Either way there is no far face to leave from.
	if (exit.m_bStartSolid || exit.m_flFraction >= 1.0f)
		return;
	bulletsdesc_t onward = info;
	// The copy keeps the ammo type, damage and flags. One shot with no spread is enough, since the
	// direction passed in already holds this bullet's own spread.
	onward.shots = 1;
	onward.source = exit.m_vecEndPos + direction;
	onward.direction = direction;
	onward.spread = Vector(0.0f, 0.0f, 0.0f);
	// The range used up is the glass crossed plus the one unit the new source stands clear of it:
	// 500 left and 4 units of glass give 495.
	onward.distance = rangeLeft - (exit.m_vecEndPos - trace.m_vecEndPos).Length() - 1.0f;
	// Zero also keeps the onward bullet from advancing the shared tracer count.
	onward.tracerFreq = 0;
	// The pane just crossed takes the one extra ignore slot, so the new trace cannot hit it again.
	onward.extraIgnore = trace.m_pEntity;
	FireBullets(onward);
}

void CBaseEntity::FireBullets(const bulletsdesc_t &info)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	int ammoDamageType = pAmmoDef->DamageType(info.ammoType);
	int ammoFlags = pAmmoDef->Flags(info.ammoType);
	int playerDamage = info.playerDamage;
	// The caller's player damage wins; the ammo table is asked only when that is 0 and the ammo's
	// flag allows it. If it is still 0 afterwards, players are treated like other targets below.
	if (playerDamage == 0 && (ammoFlags & AMMO_INTERPRET_PLRDAMAGE_AS_DAMAGE_TO_PLAYER))
		playerDamage = pAmmoDef->PlayerDamage(info.ammoType);
	CBaseEntity *pAttacker = info.attacker ? info.attacker : this;

	// The accumulator is shared by all shooters, so damage still waiting for an earlier target is
	// dealt before the clear would drop it.
	if (g_MultiDamage.GetTarget())
		FlushMultiDamage();
	ClearMultiDamage();
	g_MultiDamage.SetDamageType(ammoDamageType | DMG_BULLET_LIGHT);

	CTraceFilterSkipTwoEntities filter(this, info.extraIgnore, 0);
	// Settled once for the whole volley, and it depends on the local player being submerged as
	// well as on the source being in water, whoever is shooting.
	bool startedInWater = LocalPlayerUnderWater() && (UTIL_PointContents(info.source) & MASK_WATER_OR_SLIME) != 0;

	Vector right, up;
	BasisFromForward(info.direction, right, up);

	if (info.shots <= 0)
	{
		FlushMultiDamage();
		return;
	}

	// Shot n uses the start seed plus n, so the same shared seed gives the same spread pattern. A
	// shared seed of 510 starts at 254, and the next shots use 255 and 256.
	int seed = GetSharedRandomSeed() & 0xFF;
	for (int shot = 0; shot < info.shots; ++shot, ++seed)
	{
		RandomSeed(seed);
		Vector direction = info.direction;
		// Only a volley of several shots gets an exact first one; a single shot spreads even with
		// the flag set.
		bool exact = shot == 0 && info.shots > 1 && (info.flags & BULLETFLAG_FIRST_SHOT_ACCURATE);
		if (!exact)
			direction = GetBiasedShotDirection(info.direction, right, up, info.spread, 1.0f);
		Vector end = info.source + direction * info.distance;

		traceresult_t trace;
		// In a player's volley of 8, shots 1, 3, 5 and 7 sweep a box 6 units wide and the others a
		// thin line, which makes near misses count for half the pellets.
		if (IsPlayer() && info.shots > 1 && (shot % 2) == 1)
			UTIL_TraceHullFiltered(info.source, end, PELLET_HULL_MINS, PELLET_HULL_MAXS, MASK_BULLET_PATH, &filter, &trace);
		else
			UTIL_TraceLineFiltered(info.source, end, MASK_BULLET_PATH, &filter, &trace);
		if (ai_debug_shoot_positions.GetBool())
			DebugDrawLine(info.source, info.source + info.direction * info.distance, 255, 255, 255, false, 0.1f);

		bool hitWater = false;
		bool waterHandled = false;
		if (startedInWater)
		{
			CreateBubbleTrail(this, info.source, trace.m_vecEndPos, direction);
			waterHandled = true;
		}

		// Triggers get the plain damage and ammo damage type, without the player damage or the
		// light and heavy bits worked out further down. The path ends at the hit point, so
		// triggers behind what stopped the bullet are not reached.
		CTakeDamageInfo triggerInfo(pAttacker, pAttacker, static_cast<float>(info.damage), ammoDamageType);
		CalculateBulletDamageForce(&triggerInfo, info.ammoType, direction, trace.m_vecEndPos, info.forceScale);
		triggerInfo.SetAmmoType(info.ammoType);
		DamageTriggersAlongRay(triggerInfo, info.source, trace.m_vecEndPos, direction);
		// An undefined type names nothing in the table: the first bullet's trace is all it makes.
		if (info.ammoType == -1)
		{
			DevMsg("ERROR: Undefined ammo type!\n");
			return;
		}

		Vector tracerEnd = trace.m_vecEndPos;
		// A full fraction means the bullet met nothing: no sound, damage or impact, though a
		// tracer may still be drawn.
		if (trace.m_flFraction != 1.0f)
		{
			CSoundEnt::InsertSound(SOUND_BULLET_IMPACT, trace.m_vecEndPos, BULLET_IMPACT_VOLUME, BULLET_IMPACT_SECONDS,
								   this, (info.flags & BULLETFLAG_IMPACT_SOUND_CHANNEL) ? BULLET_IMPACT_CHANNEL : 0);
			// Looked for only when the shot ends in liquid and did not start there. On success
			// tracerEnd moves back to the surface, while trace keeps the real hit point for the
			// damage.
			if (!waterHandled && (UTIL_PointContents(trace.m_vecEndPos) & MASK_WATER_OR_SLIME))
				hitWater = TraceShotToWaterSurface(info, end, &filter, &tracerEnd);

			float damage = static_cast<float>(info.damage);
			if (playerDamage != 0 && HitsPlayer(trace.m_pEntity))
				damage = static_cast<float>(playerDamage);
			int damageType = ammoDamageType;
			// Zero damage leaves the amount to the game rules and adds no weight bit. Otherwise 16
			// still counts as light and 17 as heavy.
			if (damage == 0.0f)
				damage = g_pGameRules ? g_pGameRules->GetAmmoDamage(pAttacker, trace.m_pEntity, info.ammoType) : 0.0f;
			else
				damageType |= damage > 16.0f ? DMG_BULLET_HEAVY : DMG_BULLET_LIGHT;

			// With this flag a bullet that crossed the surface does no damage and leaves no
			// impact; its sound for the AI has already been made.
			if (!(hitWater && (info.flags & BULLETFLAG_DONT_HIT_UNDERWATER)))
			{
				if (trace.m_pEntity)
				{
					CTakeDamageInfo hitInfo(this, pAttacker, damage, damageType);
					CalculateBulletDamageForce(&hitInfo, info.ammoType, direction, trace.m_vecEndPos,
											   info.forceScale);
					hitInfo.SetAmmoType(info.ammoType);
					trace.m_pEntity->DispatchTraceAttack(hitInfo, direction, &trace);
				}
				// A bullet that came into the water from outside sends this effect in place of the
				// usual surface impact, unless the flag asks for the usual one.
				if (!startedInWater && hitWater && !(info.flags & BULLETFLAG_ALLOW_WATER_SURFACE_IMPACTS))
				{
					CEffectData data;
					data.m_vOrigin = trace.m_vecEndPos;
					data.m_vStart = trace.m_vecStartPos;
					data.m_nDamageType = damageType;
					DispatchEffect("RagdollImpact", data);
				}
				else
				{
					DoImpactEffect(trace, damageType);
				}
				if (ammoFlags & AMMO_FORCE_DROP_IF_CARRIED)
					ForcePlayerToDropObject(trace.m_pEntity);
			}
		}

		const bool bGlass = HitsBreakableGlass(trace);
		// The order of the tests matters: the zero test guards the modulo, and the count advances
		// even for a bullet that hits glass. With a frequency of 2, counts 0, 2 and 4 draw
		// tracers, so a volley's first bullet may have none.
		if (info.tracerFreq != 0 && (g_nTracerCount++ % info.tracerFreq) == 0 && !bGlass)
		{
			Vector tracerStart;
			GetTracerOrigin(info.source, &tracerStart);
			// Only the copy is shortened to the water surface; HandleGlassHit still needs the true
			// end in trace.
			traceresult_t tracerTrace = trace;
			tracerTrace.m_vecEndPos = tracerEnd;
			MakeTracer(tracerStart, tracerTrace, pAmmoDef->TracerType(info.ammoType));
		}
		if (bGlass)
			HandleGlassHit(info, trace, direction);
	}
	FlushMultiDamage();
}

void CBaseEntity::GetTracerOrigin(const Vector &source, Vector *pTracerOrigin)
{
	// CreateBubbleTrail never gets this fixed point, because its caller needs
	// LocalPlayerUnderWater, which is false in multiplayer.
	if (IsMultiplayer())
	{
		*pTracerOrigin = Vector(999.0f, 999.0f, 999.0f);
		return;
	}
	if (CBasePlayer *pPlayer = ToBasePlayer(this))
	{
		// The player's eyes: a seated player's are the vehicle's view.
		Vector forward, right;
		pPlayer->EyeVectors(&forward, &right, nullptr);
		*pTracerOrigin = source + forward * 16.0f + right * 2.0f + Vector(0.0f, 0.0f, -4.0f);
		return;
	}
	*pTracerOrigin = source;
	// A character's tracer leaves its weapon's muzzle.
	CBaseCombatCharacter *pCharacter = ToBaseCombatCharacter(this);
	// Without an active weapon, or when attachment 1 is not found, the source set above stands.
	CBaseCombatWeapon *pWeapon = pCharacter ? pCharacter->GetActiveWeapon() : nullptr;
	Vector muzzle;
	QAngle angles;
	if (pWeapon && pWeapon->GetAttachment(1, muzzle, angles))
		*pTracerOrigin = muzzle;
}

// Traces the shot again with a mask that includes water, to find where it went in. On false the
// caller's tracer end is left untouched.
bool CBaseEntity::TraceShotToWaterSurface(const bulletsdesc_t &info, const Vector &end, ITraceFilter *pFilter,
										  Vector *pTracerEnd)
{
	traceresult_t waterTrace;
	UTIL_TraceLineFiltered(info.source, end, MASK_BULLET_PATH_WATER, pFilter, &waterTrace);
	// The trace ends on the surface itself, so the contents are read slightly below it to tell
	// liquid from a solid that was hit first.
	int contents = UTIL_PointContents(waterTrace.m_vecEndPos - Vector(0.0f, 0.0f, 0.1f));
	if (!(contents & MASK_WATER_OR_SLIME))
		return false;

	if (ShouldDrawWaterImpacts())
	{
		const CAmmoDef *pAmmoDef = GetGameAmmoDef();
		CEffectData data;
		data.m_vOrigin = waterTrace.m_vecEndPos;
		data.m_vNormal = waterTrace.m_Plane.m_vecNormal;
		data.m_flScale = EngineRandomFloat(static_cast<float>(pAmmoDef->MinSplashSize(info.ammoType)),
										   static_cast<float>(pAmmoDef->MaxSplashSize(info.ammoType)));
		if (waterTrace.m_nContents & CONTENTS_SLIME)
			data.m_fFlags |= 0x1;
		DispatchEffect("gunshotsplash", data);
	}

	// FireBullets comes here only for shots that did not start in water with the player submerged,
	// so this is a bullet entering from outside.
	if (LocalPlayerUnderWater())
	{
		QAngle angles;
		VectorToAngles(info.direction, angles);
		// The sound is sent only if the bullet entity could be created.
		if (CBaseEntity::Create("waterbullet", waterTrace.m_vecEndPos, angles, this))
		{
			CEffectData data;
			data.m_vStart = waterTrace.m_vecEndPos;
			data.m_vOrigin = waterTrace.m_vecEndPos + info.direction * 400.0f;
			data.m_fFlags = 16;
			DispatchEffect("TracerSound", data);
		}
	}
	*pTracerEnd = waterTrace.m_vecEndPos;
	return true;
}
