// The client entity's bullets: a volley traced bullet by bullet with the spread
// the predicted command's seed gives, so a command predicted again fires the
// same shots; hits are recorded in the multi-damage accumulator, which on the
// client only clears, and play at once what the hit shows: blood and the blood
// decals behind it, impacts, splashes on water, ragdoll pushes and tracers.
// The client deals no damage.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "game_shared/predictioncontext.h"

#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/clienteffects/blood.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "cl_dll/clientframework/util/entityutil.h"
#include "game_shared/ammodef.h"
#include "game_shared/bullets/bulleteffects.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "game_shared/bullets/shotspread.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/multidamage.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/contents.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

namespace
{
// The render mode of alpha-tested surfaces, which take no decals.
constexpr int kRenderModeTransAlpha = 4;
// The damage type of a slash.
constexpr int kDamageSlash = 0x4;
// The damage types that draw blood, and the one whose blood flies farther.
constexpr int kDamageBleeds = 0x1 | 0x2 | 0x4 | 0x40 | 0x80 | 0x2000000;
constexpr int kDamageLongBleed = 0x2000000;
constexpr unsigned int kMaskBloodDecal = 0x4003;
// A splash flag: the bullet met slime, not water.
constexpr int kSplashInSlime = 0x1;

constexpr unsigned int kMaskShot = 0x46004003;
constexpr unsigned int kMaskShotWater = kMaskShot | CONTENTS_WATER | CONTENTS_SLIME;
// Tested against point contents, so either liquid counts as water in the bullet code.
constexpr int kMaskWaterOrSlime = CONTENTS_WATER | CONTENTS_SLIME;
// The box of the odd bullets of a player's volley.
const Vector kPelletHullMins(-3.0f, -3.0f, -3.0f);
// Together the two corners make a cube 6 units on a side, centred on the line the bullet flies.
const Vector kPelletHullMaxs(3.0f, 3.0f, 3.0f);

// How long a shot's trace stays drawn while "r_visualizetraces" is on.
constexpr float kTraceOverlayDuration = -1.0f;

// Every tracer-carrying bullet of every shooter counts here.
int g_nTracerCount = 0;
} // namespace

// The seed lives with the prediction context, which runs the player's commands.
void C_BaseEntity::SetPredictionRandomSeed(const CUserCmd *pCommand)
{
	SetPredictionSeed(pCommand);
}

int C_BaseEntity::GetPredictionRandomSeed()
{
	return GetPredictionSeed();
}

// Each bullet is traced once against solids, then up to three things follow: a second trace for
// the water surface, the hit handed to the struck entity through DispatchTraceAttack, and a
// tracer. Impact effects are decided per bullet from whether it began in liquid and whether it
// crossed a surface.
void C_BaseEntity::FireBullets(const bulletsdesc_t &info)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	const int ammoDamageType = pAmmoDef->DamageType(info.ammoType);
	int playerDamage = info.playerDamage;
	// A volley that names no player damage takes the ammo's value only when the ammo carries this
	// flag. Otherwise playerDamage stays 0 and a hit player is treated like any other entity.
	if (playerDamage == 0 && (pAmmoDef->Flags(info.ammoType) & AMMO_INTERPRET_PLRDAMAGE_AS_DAMAGE_TO_PLAYER))
		playerDamage = pAmmoDef->PlayerDamage(info.ammoType);
	C_BaseEntity *pAttacker = info.attacker ? info.attacker : this;

	FlushMultiDamage();
	ClearMultiDamage();
	g_MultiDamage.SetDamageType(ammoDamageType | DMG_BULLET_LIGHT);

	CClientTraceFilterSkip filter(this, info.extraIgnore, 0);
	// This is also false when the bubbles are turned off, even for a source under water, so it
	// decides more than the look of the shot.
	const bool bStartedInWater =
		ShouldDrawUnderwaterBulletBubbles() && (ClientPointContents(info.source) & kMaskWaterOrSlime) != 0;

	Vector right, up;
	BasisFromForward(info.direction, right, up);
	// The start is kept to 0..255 but the increments are not masked again: a start of 250 with 8
	// shots uses 250 to 257.
	int seed = GetPredictionRandomSeed() & 0xFF;
	const bool bVisualize = g_pDebugOverlay && VisualizeTraces();
	for (int shot = 0; shot < info.shots; ++shot)
	{
		// Reseeding for each bullet keeps its spread independent of how many random numbers the
		// earlier bullets used for blood and splashes. Without it, a hit that bled would shift
		// every later shot away from the same command's first run.
		RandomSeed(seed);
		++seed;
		// A lone shot is never exact, even with the flag set; it goes through the spread like the
		// rest.
		const bool bExact = shot == 0 && info.shots > 1 && (info.flags & BULLETFLAG_FIRST_SHOT_ACCURATE);
		const Vector direction =
			bExact ? info.direction : GetBiasedShotDirection(info.direction, right, up, info.spread, 1.0f);
		const Vector end = info.source + direction * info.distance;

		traceresult_t trace;
		// With 8 shots, bullets 1, 3, 5 and 7 sweep the box and bullets 0, 2, 4 and 6 are thin
		// lines. Shooters that are not players get lines only.
		const bool bPellet = IsPlayer() && info.shots > 1 && (shot % 2) == 1;
		if (bPellet)
			ClientTraceHull(info.source, end, kPelletHullMins, kPelletHullMaxs, kMaskShot, &filter, trace);
		else
			ClientTraceLine(info.source, end, kMaskShot, &filter, trace);
		if (bVisualize)
			g_pDebugOverlay->AddLineOverlay(trace.m_vecStartPos, trace.m_vecEndPos, 255, bPellet ? 255 : 0, 0, true,
											kTraceOverlayDuration);
		// An undefined type names nothing in the table: the first trace is all it makes.
		if (info.ammoType == -1)
		{
			// Leaving here comes before any hit is handed out, so this volley has gathered nothing
			// yet.
			DevMsg("ERROR: Undefined ammo type!\n");
			return;
		}

		// The tracer ends at the solid hit unless HandleShotImpactingWater moves this point up to
		// the liquid's surface.
		Vector tracerEnd = trace.m_vecEndPos;
		if (trace.m_flFraction != 1.0f)
		{
			// A shot that began in liquid counts as having hit water from the outset, which skips
			// the surface trace and so the splash.
			bool bHitWater = bStartedInWater;
			if (!bHitWater && (ClientPointContents(trace.m_vecEndPos) & kMaskWaterOrSlime))
				bHitWater = HandleShotImpactingWater(info, end, &tracerEnd);

			C_BaseEntity *pHit = TraceHitEntity(trace);
			// Damage is settled in order: the volley's own value, then the player value if a
			// player was hit, then the game rules if the result is still 0. The heavy or light bit
			// is added only for a nonzero value known before the rules are asked: 16 is light, 17
			// is heavy.
			float damage = static_cast<float>(info.damage);
			if (playerDamage != 0 && pHit && pHit->IsPlayer())
				damage = static_cast<float>(playerDamage);
			int damageType = ammoDamageType;
			if (damage != 0.0f)
				damageType |= damage > 16.0f ? DMG_BULLET_HEAVY : DMG_BULLET_LIGHT;
			else if (GameRules())
				damage = GameRules()->GetAmmoDamage(pAttacker, pHit, info.ammoType);

			// A bullet barred from hitting under water does nothing to what it struck, but its
			// tracer below is still drawn to the surface.
			if (!(bHitWater && (info.flags & BULLETFLAG_DONT_HIT_UNDERWATER)))
			{
				if (pHit)
				{
					CTakeDamageInfo hitInfo(this, pAttacker, damage, damageType);
					CalculateBulletDamageForce(&hitInfo, info.ammoType, direction, trace.m_vecEndPos,
											   info.forceScale);
					hitInfo.SetAmmoType(info.ammoType);
					pHit->DispatchTraceAttack(hitInfo, direction, &trace);
				}
				// Impacts show when the bullet stayed in one medium. A bullet that went from air
				// into liquid gives only the ragdoll push, unless the volley allows impacts
				// through the surface.
				if (bStartedInWater || !bHitWater || (info.flags & BULLETFLAG_ALLOW_WATER_SURFACE_IMPACTS))
					DoImpactEffect(trace, ammoDamageType);
				else
					DispatchRagdollImpact(trace, damageType);
			}
		}

		// The zero test comes first, so it guards the modulo and leaves the counter untouched. A
		// frequency of 4 draws at counts 0, 4 and 8, and the count carries over from volley to
		// volley.
		if (info.tracerFreq != 0 && (g_nTracerCount++ % info.tracerFreq) == 0)
		{
			Vector tracerStart;
			ComputeTracerStartPosition(info.source, &tracerStart);
			// Only the copy gets the shortened end, so the bullet's own trace keeps its solid hit
			// point.
			traceresult_t tracerTrace = trace;
			tracerTrace.m_vecEndPos = tracerEnd;
			MakeTracer(tracerStart, tracerTrace, pAmmoDef->TracerType(info.ammoType));
		}
	}
	// The client deals no damage: what the volley gathered is dropped.
	ClearMultiDamage();
}

void C_BaseEntity::ComputeTracerStartPosition(const Vector &shotStart, Vector *pTracerStart)
{
	// Under multiplayer rules the start is a fixed point unrelated to the shot; MakeTracer passes
	// the same rules check along with it.
	if (GameUsesMultiplayerRules())
	{
		*pTracerStart = Vector(999.0f, 999.0f, 999.0f);
		return;
	}
	if (IsPlayer())
	{
		// The drop of 4 is along the world's vertical, while the other offsets follow the eyes. A
		// level shot from height 64 starts its tracer at height 60, 16 units ahead and 2 to the
		// right.
		Vector forward, right;
		AnglesToVectors(EyeAngles(), &forward, &right, nullptr);
		*pTracerStart = shotStart + Vector(0.0f, 0.0f, -4.0f) + right * 2.0f + forward * 16.0f;
		return;
	}
	*pTracerStart = shotStart;
	// A character's tracer leaves from its weapon's muzzle.
	if (C_BaseCombatCharacter *pCharacter = MyCombatCharacterPointer())
	{
		QAngle muzzleAngles;
		pCharacter->GetActiveWeaponAttachment(1, *pTracerStart, muzzleAngles);
	}
}

// Repeats the bullet's path with liquids made solid to the trace and returns whether it stopped at
// a liquid's surface. The path is always a thin line, even for a bullet that swept a box. On
// false, the tracer end is left as it was.
bool C_BaseEntity::HandleShotImpactingWater(const bulletsdesc_t &info, const Vector &end, Vector *pTracerEnd)
{
	CClientTraceFilterSkip filter(this, info.extraIgnore, 0);
	traceresult_t waterTrace;
	ClientTraceLine(info.source, end, kMaskShotWater, &filter, waterTrace);
	// The stop lies on the surface itself, so the test looks just beneath it: a stop at height 100
	// is probed at 99.9. A solid met before the liquid fails here.
	if (!(ClientPointContents(waterTrace.m_vecEndPos - Vector(0.0f, 0.0f, 0.1f)) & kMaskWaterOrSlime))
		return false;
	if (ShouldDrawWaterImpacts())
		DispatchWaterSplash(info, waterTrace);
	*pTracerEnd = waterTrace.m_vecEndPos;
	// The result does not depend on whether the splash was drawn, so that setting cannot change
	// how the hit is handled.
	return true;
}

void C_BaseEntity::DispatchWaterSplash(const bulletsdesc_t &info, const traceresult_t &waterTrace)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	CEffectData data;
	data.m_vOrigin = waterTrace.m_vecEndPos;
	data.m_vNormal = waterTrace.m_Plane.m_vecNormal;
	data.m_flScale = RandomFloat(static_cast<float>(pAmmoDef->MinSplashSize(info.ammoType)),
								 static_cast<float>(pAmmoDef->MaxSplashSize(info.ammoType)));
	if (waterTrace.m_nContents & CONTENTS_SLIME)
		data.m_fFlags |= kSplashInSlime;
	DispatchEffect("gunshotsplash", data);
}

// Both ends of the trace are sent, which gives the effect the line of the shot as well as the
// point it struck.
void C_BaseEntity::DispatchRagdollImpact(const traceresult_t &trace, int damageType)
{
	CEffectData data;
	data.m_vStart = trace.m_vecStartPos;
	data.m_vOrigin = trace.m_vecEndPos;
	data.m_nDamageType = damageType;
	DispatchEffect("RagdollImpact", data);
}

void C_BaseEntity::DispatchTraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	TraceAttack(info, direction, pTrace);
}

void C_BaseEntity::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	// An entity that takes no damage neither records the hit nor bleeds.
	if (m_takedamage == 0)
		return;
	// Recording comes before the blood test, so entities that don't bleed are recorded too.
	AccumulateMultiDamage(info, this);
	const int bloodColor = BloodColor();
	if (bloodColor == DONT_BLEED || !pTrace)
		return;
	// The blood starts 4 units back towards the shooter, clear of the surface: a shot along +x
	// that hits at x = 100 bleeds at x = 96.
	SpawnBlood(pTrace->m_vecEndPos - direction * 4.0f, direction, bloodColor, info.GetDamage());
	TraceBleed(info.GetDamage(), direction, pTrace, info.GetDamageType());
}

// Casts a few scattered rays onward from the wound and puts a blood decal wherever one meets a
// surface. Stronger hits cast more rays and scatter them wider: damage 9 casts one, 10 casts two,
// 25 casts four.
void C_BaseEntity::TraceBleed(float amount, const Vector &direction, traceresult_t *pTrace, int damageType)
{
	const int bloodColor = BloodColor();
	if (bloodColor == DONT_BLEED || bloodColor == BLOOD_COLOR_MECH || amount == 0.0f ||
		!(damageType & kDamageBleeds) || !pTrace)
		return;
	float noise = 0.3f;
	int count = 4;
	if (amount < 10.0f)
	{
		noise = 0.1f;
		count = 1;
	}
	else if (amount < 25.0f)
	{
		noise = 0.2f;
		count = 2;
	}
	const float distance = (damageType & kDamageLongBleed) ? 384.0f : 172.0f;
	// The bleeding entity is skipped, or the rays, which begin on it, could stop there instead of
	// reaching the wall behind.
	CClientTraceFilterSkip filter(this, nullptr, 0);
	for (int i = 0; i < count; ++i)
	{
		// The offset points back along the shot and is subtracted below, so the ray runs onward.
		// Without noise, a shot along +x ends 172 units further along +x.
		Vector offset = -direction;
		offset.x += RandomFloat(-noise, noise);
		offset.y += RandomFloat(-noise, noise);
		offset.z += RandomFloat(-noise, noise);
		traceresult_t bloodTrace;
		ClientTraceLine(pTrace->m_vecEndPos, pTrace->m_vecEndPos - offset * distance, kMaskBloodDecal, &filter,
						bloodTrace);
		if (bloodTrace.m_flFraction != 1.0f)
			UTIL_BloodDecalTrace(&bloodTrace, bloodColor);
	}
}

void C_BaseEntity::DoImpactEffect(traceresult_t &trace, int damageType)
{
	UTIL_ImpactTrace(&trace, damageType);
}

void C_BaseEntity::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	MakeLineTracer(*this, tracerStart, trace.m_vecEndPos, tracerType, GameUsesMultiplayerRules(), UTIL_Tracer);
}

void C_BaseEntity::ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName)
{
	if (!pTrace)
		return;
	const C_BaseEntity *pHit = TraceHitEntity(*pTrace);
	DispatchBulletImpact(*pTrace, damageType, pHit ? pHit->entindex() : 0, pszCustomImpactName);
}

void C_BaseEntity::DecalTrace(traceresult_t *pTrace, const char *pszDecalName)
{
	const int decalIndex = DecalSystem().GetDecalIndexForName(pszDecalName);
	// A negative index means the name gave no decal, and nothing is sent.
	if (decalIndex < 0 || !pTrace)
		return;
	// Every player: on the client, the local player.
	C_RecipientFilter filter;
	filter.AddLocalPlayer();
	const C_BaseEntity *pHit = TraceHitEntity(*pTrace);
	TempEntsSystem().Decal(filter, 0.0f, pTrace->m_vecEndPos, pTrace->m_vecStartPos, pHit ? pHit->entindex() : 0,
						   pTrace->m_nHitbox, decalIndex);
}

const char *C_BaseEntity::DamageDecal(int damageType, int gameMaterial)
{
	if (m_nRenderMode == kRenderModeTransAlpha)
		return "";
	if (m_nRenderMode != 0 && gameMaterial == 'G')
		return "BulletProof";
	// This compares the whole value, not a bit, so a slash combined with another damage type falls
	// through to the default decal.
	if (damageType == kDamageSlash)
		return "RazorbotCut";
	return "Impact.Concrete";
}
