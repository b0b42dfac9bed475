/*
 * Runs a brush that loses health and breaks into debris. Damage, touches, collisions and inputs
 * lead to ApplyHealth, Break or Die: ApplyHealth fires the health output and calls Break below 1
 * health, and Break records who did it and calls Die. Die plays the sound, sends debris, fires
 * OnBreak, schedules removal and may leave an object or an explosion behind. The scheduled removal
 * think is itself the mark of a broken entity. Spawn must have run first, since it sets the
 * greatest health, the touch handler and the debris set.
 */
#include "dlls/world/breakables/breakable.h"

#include "dlls/effects/effectsserver.h"
#include "dlls/effects/envexplosion.h"
#include "game_shared/effects/ieffects.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/damage/lastattackdir.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/igameevents.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/commandline.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/healthinputs.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/props/breakableprop.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/physics/propdata/propdata.h"
#include "game_shared/rendermodes.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The position in this table is the number a level gives in its "propdata" key, so entries must
// keep their order. Entry 0 is null and stands for no prop data.
constexpr const char *BREAKABLE_PROPDATA_NAMES[CBreakable::PROPDATA_NAME_COUNT] = {
	nullptr,		   "Wooden.Tiny",	  "Wooden.Small",	  "Wooden.Medium",	"Wooden.Large",
	"Wooden.Huge",	   "Metal.Small",	  "Metal.Medium",	  "Metal.Large",	"Cardboard.Small",
	"Cardboard.Medium", "Cardboard.Large", "Stone.Small",	  "Stone.Medium",	"Stone.Large",
	"Stone.Huge",	   "Glass.Small",	  "Plastic.Small",	  "Plastic.Medium", "Plastic.Large",
	"Pottery.Small",   "Pottery.Medium",  "Pottery.Large",	  "Pottery.Huge",	"Glass.Window",
};

// Indexed by the number in the "spawnobject" key. The "unused" entries hold their places so that
// the numbers after them keep their meaning; Precache skips them when it loads the whole table.
constexpr const char *BREAKABLE_SPAWN_OBJECTS[CBreakable::SPAWN_OBJECT_COUNT] = {
	nullptr,
	"item_battery",
	"item_healthkit",
	"item_ammo_pistol",
	"item_ammo_pistol_large",
	"item_ammo_smg1",
	"item_ammo_smg1_large",
	"item_ammo_ar2",
	"item_ammo_ar2_large",
	"item_box_buckshot",
	"item_flare_round",
	"item_box_flare_rounds",
	"item_rpg_round",
	"unused (item_smg1_grenade) 13",
	"item_box_sniper_rounds",
	"unused (?] 15",
	"weapon_stunstick",
	"unused (weapon_ar1) 17",
	"weapon_ar2",
	"unused (?] 19",
	"weapon_rpg",
	"weapon_smg1",
	"unused (weapon_smg2) 22",
	"unused (weapon_slam) 23",
	"weapon_shotgun",
	"unused (weapon_molotov) 25",
	"item_dynamic_resupply",
};

constexpr const char *BREAKABLE_PRECACHED_SOUNDS[] = {
	"Breakable.MatGlass", "Breakable.MatWood",	 "Breakable.MatMetal", "Breakable.MatFlesh",
	"Breakable.MatConcrete", "Breakable.Computer", "Breakable.Crate",	   "Breakable.Glass",
	"Breakable.Metal",	  "Breakable.Flesh",	 "Breakable.Concrete", "Breakable.Ceiling",
};

// Damage a running player does per unit of speed, and the share it takes back.
constexpr float BREAKABLE_TOUCH_DAMAGE_PER_SPEED = 0.01f;
constexpr float BREAKABLE_TOUCH_DAMAGE_BACK = 0.25f;
// How long a broken breakable lingers before it goes.
constexpr float BREAKABLE_REMOVE_DELAY = 0.1f;
// One debris piece per 432 square units of the box's faces.
constexpr float BREAKABLE_PIECE_PER_AREA = 0.0023148148f;
// How the debris pieces fly and how long they last.
constexpr float BREAKABLE_DEBRIS_SPEED = 200.0f;
constexpr int BREAKABLE_DEBRIS_RANDOM_SPEED = 100;
constexpr float BREAKABLE_DEBRIS_LIFE = 2.5f;
// Entities standing on it: how far below and above its box they are looked for.
constexpr float BREAKABLE_RESTING_BELOW = 1.0f;
constexpr float BREAKABLE_RESTING_ABOVE = 8.0f;
constexpr int BREAKABLE_RESTING_MAX = 256;
// The damage type (burning) whose hits make no sound.
constexpr int BREAKABLE_SILENT_DAMAGE = 0x8;

ConVar func_break_max_pieces("func_break_max_pieces", "15", FCVAR_SAVED | FCVAR_SHARED_VALUE,
							 "The most debris pieces one breakable brush sends when it breaks");

// 95..124, with 98..102 heard as the normal pitch.
int BreakPitch()
{
	const int pitch = 95 + EngineRandomInt(0, 29);
	return pitch > 97 && pitch < 103 ? PITCH_NORM : pitch;
}
} // namespace

ENTITY_FACTORY(func_breakable, CBreakable);

// Material, gib model, spawn object and prop data are plain members here, without a key name,
// because KeyValue has to translate or check their text.
DATADESC_BEGIN(CBreakable)
	DATADESC_MEMBER(m_angle, FIELD_FLOAT),
	DATADESC_MEMBER(m_Material, FIELD_INTEGER),
	DATADESC_MEMBER(m_hBreaker, FIELD_EHANDLE),
	DATADESC_KEY(m_Explosion, FIELD_INTEGER, "explosion"),
	DATADESC_KEY(m_GibDir, FIELD_VECTOR, "gibdir"),
	DATADESC_MEMBER(m_iszGibModel, FIELD_STRING),
	DATADESC_MEMBER(m_iszSpawnObject, FIELD_STRING),
	DATADESC_KEY(m_ExplosionMagnitude, FIELD_INTEGER, "explodemagnitude"),
	DATADESC_KEY(m_flPressureDelay, FIELD_FLOAT, "PressureDelay"),
	DATADESC_KEY(m_iMinHealthDmg, FIELD_INTEGER, "minhealthdmg"),
	DATADESC_MEMBER(m_bTookPhysicsDamage, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iszPropData, FIELD_STRING),
	DATADESC_MEMBER(m_iszModelName, FIELD_STRING),
	DATADESC_INPUT_MEMBER(m_impactEnergyScale, FIELD_FLOAT, "physdamagescale"),
	DATADESC_OUTPUT(m_OnBreak, "OnBreak"),
	DATADESC_OUTPUT(m_OnHealthChanged, "OnHealthChanged"),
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
	DATADESC_MEMBER(m_explodeRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_hPhysicsAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLastPhysicsInfluenceTime, FIELD_TIME),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Break", InputBreak),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetHealth", InputSetHealth),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "AddHealth", InputAddHealth),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "RemoveHealth", InputRemoveHealth),
	DATADESC_CONTACT(BreakTouch),
	DATADESC_FUNCTION(Die),
DATADESC_END(CBreakable)

const char *BreakablePropDataName(int index)
{
	// Index 0 is refused along with those out of range, so a null answer covers both none and
	// unknown.
	if (index <= 0 || index >= CBreakable::PROPDATA_NAME_COUNT)
		return nullptr;
	return BREAKABLE_PROPDATA_NAMES[index];
}

const char *BreakableSpawnObjectName(int index)
{
	if (index <= 0 || index >= CBreakable::SPAWN_OBJECT_COUNT)
		return nullptr;
	return BREAKABLE_SPAWN_OBJECTS[index];
}

// "deadmodel", "shards" and "lip" are accepted and dropped: returning true without passing them on
// keeps the base from seeing them.
bool CBreakable::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "material") == 0)
	{
		const int material = std::atoi(pszValue);
		// A number outside the known materials becomes wood. Text that is no number reads as 0,
		// which is within the range.
		m_Material = material >= 0 && material < BREAKMAT_COUNT ? material : BREAKMAT_WOOD;
	}
	else if (Q_stricmp(pszKeyName, "deadmodel") == 0 || Q_stricmp(pszKeyName, "shards") == 0 ||
			 Q_stricmp(pszKeyName, "lip") == 0)
	{
	}
	else if (Q_stricmp(pszKeyName, "gibmodel") == 0)
	{
		m_iszGibModel = AllocPooledString(pszValue);
	}
	else if (Q_stricmp(pszKeyName, "spawnobject") == 0)
	{
		// A number without an entry leaves the spawn object as it was.
		if (const char *pszObject = BreakableSpawnObjectName(std::atoi(pszValue)))
			m_iszSpawnObject = AllocPooledString(pszObject);
	}
	else if (Q_stricmp(pszKeyName, "propdata") == 0)
	{
		// 0 is the level's way to ask for no prop data and passes quietly; any other number
		// without a name is warned about.
		const int index = std::atoi(pszValue);
		if (const char *pszName = BreakablePropDataName(index))
			m_iszPropData = AllocPooledString(pszName);
		else if (index != 0)
			Warning("func_breakable with invalid propdata %d.\n", index);
	}
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

// The console scales are copied into the entity, so a later change to them does not reach it until
// this runs again.
void CBreakable::ReadDamageModifiersFromConsole()
{
	m_flDmgModBullet = BreakableBulletScale().GetFloat();
	m_flDmgModClub = BreakableClubScale().GetFloat();
	m_flDmgModExplosive = BreakableExplosiveScale().GetFloat();
}

void CBreakable::ApplyPropDataBase()
{
	// Four characters are compared, so any name that starts with the prefix's first four counts as
	// no prop data.
	if (!HasText(m_iszPropData) || std::strncmp(STRING(m_iszPropData), PROPDATA_NONE_PREFIX, 4) == 0)
		return;
	PropData().ApplyBaseSection(this, STRING(m_iszPropData));
}

void CBreakable::Spawn()
{
	ReadDamageModifiersFromConsole();
	ApplyPropDataBase();
	Precache();
	// A breakable without health, or one that is to be broken by triggers, ignores damage. Glass
	// that takes this branch ends up with 1 health whatever the level gave it.
	if (m_iHealth == 0 || HasSpawnFlags(kBreakableFlagTriggerOnly))
	{
		if (m_Material == BREAKMAT_GLASS)
			m_iHealth = 1;
		SetTakeDamage(DAMAGEMODE_IMMUNE);
	}
	else
	{
		SetTakeDamage(DAMAGEMODE_FULL);
	}
	// ApplyHealth divides by the greatest health, so it is at least 1 even for a breakable that
	// starts with 0.
	m_iMaxHealth = std::max(m_iHealth, 1);
	SetSolid(SOLIDTYPE_BRUSH);
	SetMoveType(MOVETYPE_PUSH, MOVECOLLIDE_STANDARD);
	// The yaw is put aside before the angles are cleared, and Break restores it; pitch and roll
	// are not kept.
	m_angle = GetLocalAngles().y;
	SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
	SetModel(STRING(GetModelName()));
	// With the trigger-only flag no touch handler is set, so neither running into it nor standing
	// on it can break it.
	m_pfnTouch = HasSpawnFlags(kBreakableFlagTriggerOnly) ? nullptr : static_cast<ENTITYFUNCPTR>(&CBreakable::BreakTouch);
	// Unbreakable glass drawn other than normally counts as part of the world's geometry.
	if (m_Material == BREAKMAT_UNBREAKABLE_GLASS && m_nRenderMode != RENDERMODE_NORMAL)
		AddFlag(FL_WORLD_GEOMETRY);
	// 0 is taken as not set; left as it is, it would scale impact energy to nothing.
	if (m_impactEnergyScale == 0.0f)
		m_impactEnergyScale = 1.0f;
	CreatePhysics();
}

void CBreakable::Precache()
{
	const char *pszSet = BreakableDebrisSetName(m_Material);
	// A material without a debris set is reported with its place in the level and then treated as
	// wood for its debris.
	if (!pszSet)
	{
		const Vector origin = GetAbsOrigin();
		Warning("%s (%s) at (%.3f %.3f %.3f) using obsolete or unknown material type.\n", GetClassname(),
				GetDebugName(), origin.x, origin.y, origin.z);
		pszSet = BreakableDebrisSetName(BREAKMAT_WOOD);
	}
	// This names what SendDebris picks its pieces from: the level's gib model if given, otherwise
	// the material's set.
	m_iszModelName = HasText(m_iszGibModel) ? m_iszGibModel : AllocPooledString(pszSet);

	// A run that gathers resource lists must touch every object a breakable could leave, not just
	// this one's.
	if (CommandLine()->FindParm("-makereslists"))
	{
		for (const char *pszObject : BREAKABLE_SPAWN_OBJECTS)
		{
			if (pszObject && Q_strnicmp(pszObject, "unused", 6) != 0)
				UTIL_PrecacheOther(pszObject);
		}
	}
	else if (HasText(m_iszSpawnObject))
	{
		UTIL_PrecacheOther(STRING(m_iszSpawnObject));
	}
	for (const char *pszSound : BREAKABLE_PRECACHED_SOUNDS)
		PrecacheScriptSound(pszSound);
}

bool CBreakable::CreatePhysics()
{
	PhysicsInitStatic();
	return true;
}

// Returns 0 for a hit that is ignored and 1 otherwise, even for one the damage filter refuses. The
// base works out the new health, but ApplyHealth is what puts it in force.
int CBreakable::OnTakeDamage(const CTakeDamageInfo &info)
{
	// The minimum is held against the damage before scaling: with a minimum of 10, a hit of 9.5 is
	// ignored and one of 10 goes on.
	if (m_takedamage == DAMAGEMODE_IMMUNE || static_cast<float>(m_iMinHealthDmg) > info.GetDamage())
		return 0;
	if (!PassesDamageFilter(info))
	{
		// This withdraws the mark that PhysicsCollision sets on a breakable that breaks at once.
		m_bTookPhysicsDamage = false;
		return 1;
	}
	if (m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return 0;

	CTakeDamageInfo scaled = info;
	scaled.SetDamage(ScaleBreakableDamage(info, this));
	const int healthBefore = m_iHealth;
	BaseClass::OnTakeDamage(scaled);
	const int healthAfter = m_iHealth;
	// The old health goes back so that ApplyHealth sees a change. If the base takes 50 down to 30,
	// health returns to 50 and ApplyHealth(30) then fires the output; without this it would find
	// 30 already set and do nothing.
	m_iHealth = healthBefore;
	// A false answer means health ran out, and the break has its own sound, so the hit sound is
	// left out.
	if (ApplyHealth(healthAfter, info.GetAttacker()) && m_takedamage == DAMAGEMODE_FULL &&
		!(info.GetDamageType() & BREAKABLE_SILENT_DAMAGE))
		PlayDamageSound();
	return 1;
}

void CBreakable::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	// About half of the hits show an effect. It is for show: the hit goes on to the base either
	// way.
	if (EngineRandomInt(0, 1) != 0 && pTrace)
	{
		if (m_Material == BREAKMAT_COMPUTER)
		{
			if (g_pEffects)
				g_pEffects->Sparks(pTrace->m_vecEndPos, 1, 1, nullptr);
			PlayBreakableSound(this, "Breakable.Computer", EngineRandomFloat(0.75f, 1.0f), PITCH_NORM);
		}
		else if (m_Material == BREAKMAT_UNBREAKABLE_GLASS && g_pEffects)
		{
			// The ricochet flies back against the direction of the shot.
			g_pEffects->ArmorRicochet(pTrace->m_vecEndPos, -direction);
		}
	}
	BaseClass::TraceAttack(info, direction, pTrace);
}

const char *CBreakable::DamageDecal(int damageType, int gameMaterial)
{
	if (m_Material == BREAKMAT_GLASS)
		return "GlassBreak";
	if (m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return "BulletProof";
	return BaseClass::DamageDecal(damageType, gameMaterial);
}

void CBreakable::PlayDamageSound()
{
	// One time in three the pitch is drawn from 95..129; otherwise it is normal.
	const int pitch = EngineRandomInt(0, 2) == 0 ? 95 + EngineRandomInt(0, 34) : PITCH_NORM;
	const float volume = EngineRandomFloat(0.75f, 1.0f);
	int material = m_Material;
	// A computer sounds like metal for about half of its hits.
	if (material == BREAKMAT_COMPUTER && EngineRandomInt(0, 1) != 0)
		material = BREAKMAT_METAL;
	PlayBreakableSound(this, BreakableHitSoundName(material), volume, pitch);
}

// The sum covers three faces, one of each opposite pair. A 64 by 64 by 8 box has 128 * 8 + 4096 =
// 5120 square units, 11.85 pieces, cut to 11; an 8-unit cube has 192 and gives none.
int CBreakable::DebrisPieceCount(const Vector &size)
{
	return std::max(0, FloatToIntTruncated(((size.x + size.y) * size.z + size.x * size.y) * BREAKABLE_PIECE_PER_AREA));
}

// The one way damage and health inputs change health. Returns false when the new health is below 1
// and Break was called, so callers must not treat the entity as whole after that.
bool CBreakable::ApplyHealth(int health, CBaseEntity *pActivator)
{
	if (health == m_iHealth)
		return true;
	SetHealth(health);
	if (m_iMaxHealth == 0)
		m_iMaxHealth = 1;
	const float fraction = static_cast<float>(health) / static_cast<float>(m_iMaxHealth);
	// The fraction is kept within 0..1: 120 of 100 reports 1 and -10 reports 0. It fires before
	// Break, so OnHealthChanged comes ahead of OnBreak.
	m_OnHealthChanged.Set(std::clamp(fraction, 0.0f, 1.0f), pActivator, this);
	if (health < 1)
	{
		Break(pActivator);
		return false;
	}
	// Health above 0 makes the entity open to damage again, so one that spawned with none, and was
	// immune, can be shot once an input gives it health.
	SetTakeDamage(HasSpawnFlags(kBreakableFlagTriggerOnly) ? DAMAGEMODE_IMMUNE : DAMAGEMODE_FULL);
	return true;
}

void CBreakable::Break(CBaseEntity *pBreaker)
{
	if (m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return;
	const QAngle angles = GetLocalAngles();
	// Puts back the yaw that Spawn set aside, before Die reads the angles.
	SetLocalAngles(QAngle(angles.x, m_angle, angles.z));
	m_hBreaker = pBreaker;
	Die();
}

bool CBreakable::IsBroken() const
{
	// There is no separate broken flag. Giving a broken entity another think would make it count
	// as whole again and lose its removal.
	return m_pfnThink == static_cast<BASEPTR>(&CBaseEntity::SUB_Remove);
}

// Runs straight from Break, or as a think once the pressure delay is over. A think takes no
// arguments, so whoever broke it must be in m_hBreaker beforehand.
void CBreakable::Die()
{
	// Broken already: a second break within its removal delay does nothing.
	if (IsBroken())
		return;
	CBaseEntity *pBreaker = m_hBreaker.Get();
	// Damage and touch are shut off first, so its own explosion or a player still in contact
	// cannot act on it again.
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	m_pfnTouch = nullptr;

	const int pitch = BreakPitch();
	// Health far below 0 makes the break louder: -10 adds 0.1, so a draw of 0.85 becomes 0.95, and
	// the sum stops at 1.
	const float volume =
		std::min(EngineRandomFloat(0.85f, 1.0f) + std::fabs(static_cast<float>(m_iHealth)) * 0.01f, 1.0f);
	const int flags = BreakableBreakFlags(m_Material);
	if (m_Material != BREAKMAT_UNBREAKABLE_GLASS && m_Material != BREAKMAT_NO_MATERIAL)
	{
		AnnounceBreak(pBreaker, flags);
		PlayBreakableSound(this, BreakableBreakSoundName(m_Material), volume, pitch);
	}

	// Place and angles are read once, while the entity is still solid, and serve the debris, the
	// spawned object and the explosion alike.
	const Vector centre = WorldSpaceCenter();
	const QAngle angles = CollisionProp()->GetCollisionAngles();
	SendDebris(centre, angles, flags);
	DropRestingEntities();

	// The name goes before OnBreak fires, so whatever the output sets off no longer finds this
	// entity by it.
	SetName(STRING_NONE);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	m_OnBreak.FireOutput(pBreaker, this);
	DestroyPhysicsObject();
	// From here on IsBroken() answers true.
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + BREAKABLE_REMOVE_DELAY);

	// The breakable is no longer solid at this point, so the object can appear at its centre
	// without being stuck in it.
	if (HasText(m_iszSpawnObject))
		CBaseEntity::Create(STRING(m_iszSpawnObject), centre, angles, this);
	// The radius decides whether there is an explosion; a magnitude without a radius does nothing.
	if (m_explodeRadius > 0.0f)
		ExplosionCreate(centre, angles, this, m_ExplosionMagnitude, FloatToIntTruncated(m_explodeRadius), true);
}

void CBreakable::AnnounceBreak(CBaseEntity *pBreaker, int flags)
{
	// The event names a user, so breaks by anything but a player are not announced.
	if (!pBreaker || !pBreaker->IsPlayer() || !g_pGameEventManager)
		return;
	if (IGameEvent *pEvent = g_pGameEventManager->CreateEvent("break_breakable"))
	{
		pEvent->SetInt("userid", ToBasePlayer(pBreaker)->GetUserID());
		pEvent->SetInt("entindex", entindex());
		// The event's "material" carries the break flags, not the BREAKMAT number.
		pEvent->SetInt("material", flags);
		g_pGameEventManager->FireEvent(pEvent);
	}
}

Vector CBreakable::DebrisVelocity() const
{
	switch (m_Explosion)
	{
	case DEBRIS_RANDOM:
		// No common push: the random speed SendDebris passes along is what scatters the pieces.
		return Vector(0.0f, 0.0f, 0.0f);
	case DEBRIS_AWAY_FROM_ATTACK:
		return g_LastAttackDir * -BREAKABLE_DEBRIS_SPEED;
	case DEBRIS_ALONG_GIBDIR:
	{
		Vector forward;
		// m_GibDir holds angles, not a direction, and must be turned into a vector first.
		AnglesToForward(m_GibDir, forward);
		return forward * BREAKABLE_DEBRIS_SPEED;
	}
	default:
		DevMsg("**ERROR - Unspecified gib dir method in func_breakable!\n");
		return Vector(0.0f, 0.0f, 0.0f);
	}
}

void CBreakable::SendDebris(const Vector &centre, const QAngle &angles, int flags)
{
	const Vector velocity = DebrisVelocity();
	const Vector size = CollisionProp()->OBBSize();
	// The console variable caps the count: a box worth 40 pieces sends 15 by default, and a cap of
	// 0 sends none.
	const int count = std::min(DebrisPieceCount(size), func_break_max_pieces.GetInt());
	if (count <= 0 || !g_TempEnts)
		return;
	// The pieces go to players whose visible set takes in the centre.
	CPVSFilter filter(centre);
	for (int piece = 0; piece < count; ++piece)
	{
		// Each piece draws its own model and is sent on its own, so one break can mix several
		// models.
		const char *pszModel = PropData().PickBreakableChunkModel(STRING(m_iszModelName), -1);
		const int modelIndex = pszModel && g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModel) : -1;
		g_TempEnts->BreakModel(filter, 0.0f, centre, angles, size, velocity, modelIndex,
							   BREAKABLE_DEBRIS_RANDOM_SPEED, 1, BREAKABLE_DEBRIS_LIFE, flags);
	}
}

void CBreakable::DropRestingEntities()
{
	Vector mins;
	Vector maxs;
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &mins, &maxs);
	mins.z -= BREAKABLE_RESTING_BELOW;
	maxs.z += BREAKABLE_RESTING_ABOVE;
	CBaseEntity *resting[BREAKABLE_RESTING_MAX];
	// The enumerator keeps entities flagged as grounded, up to the size of the array.
	CFlaggedEntitiesEnum found(resting, BREAKABLE_RESTING_MAX, FL_GROUNDED);
	const int count = UTIL_EntitiesInBox(mins, maxs, &found);
	for (int i = 0; i < count; ++i)
		resting[i]->SetGroundEntity(nullptr);
}

// Handles players alone, by two separate flags: running into it hard enough breaks it at once, and
// standing on it breaks it after a delay.
void CBreakable::BreakTouch(CBaseEntity *pOther)
{
	if (!pOther || !pOther->IsPlayer() || m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return;
	if (HasSpawnFlags(kBreakableFlagTouch))
	{
		// A speed of 300 gives 3 damage, enough for a breakable with 3 health or less. The player
		// then takes back a quarter, 0.75.
		const float damage = pOther->GetSmoothedVelocity().Length() * BREAKABLE_TOUCH_DAMAGE_PER_SPEED;
		if (damage >= static_cast<float>(m_iHealth))
		{
			m_pfnTouch = nullptr;
			// A breakable with 0 health is immune, and OnTakeDamage would turn this hit away.
			SetTakeDamage(DAMAGEMODE_FULL);
			OnTakeDamage(CTakeDamageInfo(pOther, pOther, damage, DMG_CRUSH));
			CTakeDamageInfo hurt(pOther, pOther, damage * BREAKABLE_TOUCH_DAMAGE_BACK, DMG_MELEE_CUT);
			CalculateExplosiveDamageForce(&hurt, pOther->GetAbsOrigin() - GetAbsOrigin(), GetAbsOrigin(), 1.0f);
			pOther->TakeDamage(hurt);
			// The hit may have been refused by the filter or the minimum damage, so the result is
			// asked for and not assumed.
			if (IsBroken())
				return;
		}
	}
	if (HasSpawnFlags(kBreakableFlagPressure) && pOther->GetGroundEntity() == this)
	{
		PlayDamageSound();
		// Die will run as a think and reads the breaker from here.
		m_hBreaker = pOther;
		SetThink(&CBreakable::Die);
		SetNextThink(CurrentTime() + m_flPressureDelay);
		// Without this, each further touch would set the think time anew and put the break off.
		m_pfnTouch = nullptr;
	}
}

void CBreakable::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	PhysEntityBaseCollision(this, index, pEvent);
	const int other = 1 - index;
	IPhysicsObject *pSelf = pEvent->pObjects[index];
	IPhysicsObject *pOtherObject = pEvent->pObjects[other];
	// The force is the momentum before the impact. A breakable at rest has none, so the other
	// object's is used: 50 mass at speed 200 gives 10000.
	Vector force = pSelf ? pEvent->preVelocity[index] * pSelf->GetMass() : Vector(0.0f, 0.0f, 0.0f);
	if (force == Vector(0.0f, 0.0f, 0.0f) && pOtherObject)
		force = pEvent->preVelocity[other] * pOtherObject->GetMass();

	float damage = 0.0f;
	int damageType = DMG_CRUSH;
	if (HasSpawnFlags(kBreakableFlagPhysicsBreakImmediately))
	{
		// One point more than the health left, before any scaling: 40 health gives 41.
		damage = static_cast<float>(m_iHealth) + 1.0f;
		m_bTookPhysicsDamage = true;
	}
	else
	{
		// Tested after the flag for breaking at once, which therefore wins when both are set.
		if (HasSpawnFlags(kBreakableFlagDontTakePhysicsDamage))
			return;
		const char *pszTable = HasText(m_iszPhysicsDamageTableName) ? STRING(m_iszPhysicsDamageTableName) : nullptr;
		damage = CalculatePhysicsImpactDamage(index, *pEvent, m_impactEnergyScale, true, damageType, pszTable);
		if (damage <= 0.0f)
			return;
	}
	CBaseEntity *pOther = pEvent->pEntities[other];
	const CTakeDamageInfo info(pOther, pOther, force, pEvent->contactPoint, damage, damageType);
	PhysCallbackDamageFromCollision(this, info, *pEvent, index);
}

CBaseEntity *CBreakable::HasPhysicsAttacker(float seconds)
{
	// At time 100 with 5 seconds asked, a pickup or drop at 95 or later still counts. The player
	// may have gone since, so the answer can be null even then.
	if (CurrentTime() - seconds <= m_flLastPhysicsInfluenceTime)
		return m_hPhysicsAttacker.Get();
	return nullptr;
}

void CBreakable::OnPickedUp(CBasePlayer *pPlayer, int)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

void CBreakable::OnDropped(CBasePlayer *pPlayer, int)
{
	// Dropping stamps the time again, so the player stays answerable for a while after letting go,
	// however long it was held.
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

int CBreakable::DrawDebugTextOverlays()
{
	// The line number runs on from the base's text, and the next free line is returned for whoever
	// adds more.
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	if (m_iMaxHealth != 0)
	{
		snprintf(text, sizeof(text), "Health: %i", m_iHealth);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	if (HasText(m_iszBasePropData))
	{
		snprintf(text, sizeof(text), "Base PropData: %s", STRING(m_iszBasePropData));
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	return line;
}

void CBreakable::InputBreak(inputparams_t &params)
{
	// Skips health, the damage filter and immunity, so it also breaks a trigger-only breakable.
	Break(params.pActivator);
}

void CBreakable::InputSetHealth(inputparams_t &params)
{
	// An input that yields no health changes nothing. One that yields less than 1 breaks the
	// entity, with the input's activator as the breaker.
	if (const std::optional<int> health = HealthAskedByInput(params.value, m_iHealth, EHealthInput::Set))
		ApplyHealth(*health, params.pActivator);
}

void CBreakable::InputAddHealth(inputparams_t &params)
{
	if (const std::optional<int> health = HealthAskedByInput(params.value, m_iHealth, EHealthInput::Add))
		ApplyHealth(*health, params.pActivator);
}

void CBreakable::InputRemoveHealth(inputparams_t &params)
{
	if (const std::optional<int> health = HealthAskedByInput(params.value, m_iHealth, EHealthInput::Remove))
		ApplyHealth(*health, params.pActivator);
}
