// The combat character's life as an entity: construction, its saved fields and
// keys, spawn and precache, transmission with its weapons, removal, senses and
// the proficiency names.
#include "dlls/gameinterface/combat/basecombatcharacter.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "interfaces/edictbitvec.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cstddef>

// Carried and active weapons are saved as entity handles. The relationship list is a vector, which
// the plain field types here do not cover, so it has its own save operations.
DATADESC_BEGIN(CBaseCombatCharacter)
	DATADESC_MEMBER(m_flNextAttack, FIELD_TIME),
	DATADESC_MEMBER(m_eHull, FIELD_INTEGER),
	DATADESC_MEMBER(m_bloodColor, FIELD_INTEGER),
	DATADESC_MEMBER(m_flFieldOfView, FIELD_FLOAT),
	DATADESC_MEMBER(m_HackedGunPos, FIELD_VECTOR),
	DATADESC_KEY(m_RelationshipString, FIELD_STRING, "Relationship"),
	DATADESC_INPUT_MEMBER(m_impactEnergyScale, FIELD_FLOAT, "physdamagescale"),
	DATADESC_MEMBER(m_LastHitGroup, FIELD_INTEGER),
	DATADESC_MEMBER(m_flDamageAccumulator, FIELD_FLOAT),
	DATADESC_MEMBER(m_CurrentWeaponProficiency, FIELD_INTEGER),
	DATADESC_CUSTOM(m_Relationship, RelationshipsSaveDataOps()),
	DATADESC_ARRAY(m_iAmmo, FIELD_INTEGER, MAX_AMMO_TYPES),
	DATADESC_ARRAY(m_hMyWeapons, FIELD_EHANDLE, MAX_WEAPONS),
	DATADESC_MEMBER(m_hActiveWeapon, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "KilledNPC", InputKilledNPC),
DATADESC_END(CBaseCombatCharacter)

CBaseCombatCharacter::CBaseCombatCharacter() = default;

CBaseCombatCharacter::~CBaseCombatCharacter()
{
	m_Relationship.clear();
	m_Relationship.shrink_to_fit();
}

void CBaseCombatCharacter::Spawn()
{
	BaseClass::Spawn();
}

void CBaseCombatCharacter::Precache()
{
	PrecacheScriptSound("BaseCombatCharacter.CorpseGib");
	PrecacheScriptSound("BaseCombatCharacter.StopWeaponSounds");
	PrecacheScriptSound("BaseCombatCharacter.AmmoPickup");
	RemoveLostEntityRelationships();
}

void CBaseCombatCharacter::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// A character already marked returns here, so its weapons are not walked a second time for the
	// same selection.
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);

	// The character's own client gets every carried weapon, hidden or not. Other clients get only
	// the active one, and only while it is not hidden.
	if (info.m_pClientEnt && info.m_pClientEnt == edict())
	{
		for (const EHANDLE &hWeapon : m_hMyWeapons)
		{
			if (CBaseEntity *pWeapon = hWeapon.Get())
				pWeapon->SetTransmit(info, bAlways);
		}
		return;
	}
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	if (pActive && !pActive->IsEffectActive(EF_HIDDEN))
		pActive->SetTransmit(info, bAlways);
}

// Carried weapons go with the character: a weapon meant to outlive it must be detached from the
// array before this runs. The owner is notified while the link to it still exists, and the base's
// removal comes last.
void CBaseCombatCharacter::UpdateOnRemove()
{
	for (EHANDLE &hWeapon : m_hMyWeapons)
	{
		if (CBaseEntity *pWeapon = hWeapon.Get())
			UTIL_Remove(pWeapon);
		hWeapon = nullptr;
	}
	if (CBaseEntity *pOwner = GetOwnerEntity())
	{
		pOwner->DeathNotice(this);
		SetOwnerEntity(nullptr);
	}
	BaseClass::UpdateOnRemove();
}

// The weapon in hand takes the same lighting origin, so that both are lit alike. A weapon made
// active later is not covered by this call.
void CBaseCombatCharacter::SetLightingOrigin(CBaseEntity *pLightingOrigin)
{
	BaseClass::SetLightingOrigin(pLightingOrigin);
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		pActive->SetLightingOrigin(pLightingOrigin);
}

namespace
{
// Height is dropped before normalizing, so the cone tests judge only the horizontal bearing: a
// point far above or below counts as in view when its bearing fits.
Vector FlatDirection(const Vector &from, const Vector &to)
{
	Vector direction = to - from;
	direction.z = 0.0f;
	VectorNormalize(direction);
	return direction;
}

// The cosine of the aim cone: about 6.3 degrees either side of the body's facing.
constexpr float AIM_CONE_COSINE = 0.994f;
} // namespace

// The field of view is a cosine, not an angle: 0.5 accepts points less than 60 degrees to either
// side, and 0 the whole front half. A larger value means a narrower cone, and a point exactly on
// the edge is outside.
bool CBaseCombatCharacter::IsInViewCone(const Vector &point)
{
	return DotProduct(FlatDirection(EyePosition(), point), EyeDirection2D()) > m_flFieldOfView;
}

bool CBaseCombatCharacter::IsInViewCone(CBaseEntity *pEntity)
{
	return IsInViewCone(pEntity->WorldSpaceCenter());
}

// Measured from the origin along the body's facing, whereas the view cone starts at the eyes and
// follows the eye direction.
bool CBaseCombatCharacter::IsInAimCone(const Vector &point)
{
	return DotProduct(FlatDirection(GetAbsOrigin(), point), BodyDirection2D()) > AIM_CONE_COSINE;
}

// The entity is asked for the point to aim at as seen from the eyes, which need not be its centre.
bool CBaseCombatCharacter::IsInAimCone(CBaseEntity *pEntity)
{
	return IsInAimCone(pEntity->BodyTarget(EyePosition()));
}

bool CBaseCombatCharacter::ShouldShootMissTarget(CBaseCombatCharacter *)
{
	return false;
}

bool CBaseCombatCharacter::HandleInteraction(int, void *, CBaseCombatCharacter *)
{
	return false;
}

// The default facing starts here: body, head and eye directions all derive from these angles, so
// an override turns the view cone and the aim cone together.
QAngle CBaseCombatCharacter::BodyAngles()
{
	return GetAbsAngles();
}

// Normalized again after flattening, because the cone tests need unit vectors: a body pitched 60
// degrees leaves a horizontal length of only 0.5, which would spoil the comparison with a cosine.
Vector CBaseCombatCharacter::BodyDirection2D()
{
	Vector direction = BodyDirection3D();
	direction.z = 0.0f;
	VectorNormalize(direction);
	return direction;
}

Vector CBaseCombatCharacter::BodyDirection3D()
{
	Vector forward;
	AnglesToVectors(BodyAngles(), &forward, nullptr, nullptr);
	return forward;
}

Vector CBaseCombatCharacter::HeadDirection2D()
{
	return BodyDirection2D();
}

// The default head does not pitch, so this vector is level, and EyeDirection3D passes it on. A
// character that looks up or down must override it.
Vector CBaseCombatCharacter::HeadDirection3D()
{
	return BodyDirection2D();
}

Vector CBaseCombatCharacter::EyeDirection2D()
{
	return HeadDirection2D();
}

Vector CBaseCombatCharacter::EyeDirection3D()
{
	return HeadDirection3D();
}

WeaponProficiency_t CBaseCombatCharacter::CalcWeaponProficiency(CBaseCombatWeapon *)
{
	return WEAPON_PROFICIENCY_AVERAGE;
}

// The weapon decides by the character's current proficiency; the fixed spread serves only when
// there is no weapon. The target plays no part here.
Vector CBaseCombatCharacter::GetAttackSpread(CBaseCombatWeapon *pWeapon, CBaseEntity *)
{
	if (pWeapon)
		return pWeapon->GetBulletSpread(GetCurrentWeaponProficiency());
	return Vector(0.13053f, 0.13053f, 0.13053f);
}

float CBaseCombatCharacter::GetSpreadBias(CBaseCombatWeapon *pWeapon, CBaseEntity *)
{
	if (pWeapon)
		return pWeapon->GetSpreadBias(GetCurrentWeaponProficiency());
	return 1.0f;
}

// The flash belongs to the weapon in hand; the character's own counter moves only when there is
// none.
void CBaseCombatCharacter::BumpMuzzleFlashParity()
{
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		pActive->BumpMuzzleFlashParity();
	else
		BaseClass::BumpMuzzleFlashParity();
}

const char *CBaseCombatCharacter::GetProficiencyName(int proficiency)
{
	static const char *const s_pszNames[NUM_WEAPON_PROFICIENCIES] = {"Poor", "Average", "Good", "Very Good",
																	 "Perfect"};
	// The count itself is out of range: 4 gives "Perfect", 5 gives "<Unknown>".
	if (proficiency < 0 || proficiency >= NUM_WEAPON_PROFICIENCIES)
		return "<Unknown>";
	return s_pszNames[proficiency];
}

void CBaseCombatCharacter::InputKilledNPC(inputparams_t &params)
{
	// The activator may be missing or no combat character; OnKilledNPC then receives null, which
	// overrides must expect.
	OnKilledNPC(ToBaseCombatCharacter(params.pActivator));
}
