/*
 * Throws gibs from a hidden entity on a timer. Use or the "Shoot" input starts the think, which
 * picks a scattered direction, throws one gib of the chosen simulation type and counts it off the
 * round. When the count runs out the shooter either refills and sleeps or removes itself. Gibs
 * come from the virtual CreateGib, so a derived shooter can change what is thrown and keep the
 * timing and launch code; ragdolls are made separately from the shooter's own model.
 */
#include "dlls/effects/gibshooter.h"

#include "dlls/effects/sprites/sprite.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/gamelanguage.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/gib.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/studio/studiobodypart.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <climits>

ENTITY_FACTORY(gibshooter, CGibShooter);

// The capacity and frame count have no map key because Spawn derives them, from the gib count and
// the precached model.
DATADESC_BEGIN(CGibShooter)
	DATADESC_KEY(m_iGibs, FIELD_INTEGER, "m_iGibs"),
	DATADESC_KEY(m_flGibVelocity, FIELD_FLOAT, "m_flVelocity"),
	DATADESC_KEY(m_flVariance, FIELD_FLOAT, "m_flVariance"),
	DATADESC_KEY(m_flGibLife, FIELD_FLOAT, "m_flGibLife"),
	DATADESC_KEY(m_nSimulationType, FIELD_INTEGER, "Simulation"),
	DATADESC_KEY(m_flDelay, FIELD_FLOAT, "delay"),
	DATADESC_KEY(m_angGibRotation, FIELD_VECTOR, "gibangles"),
	DATADESC_MEMBER(m_bIsSprite, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iGibCapacity, FIELD_INTEGER),
	DATADESC_MEMBER(m_iGibMaterial, FIELD_INTEGER),
	DATADESC_MEMBER(m_iGibModelIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_nMaxGibModelFrame, FIELD_INTEGER),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Shoot", InputShoot),
	DATADESC_THINK(ShootThink),
DATADESC_END(CGibShooter)

namespace
{
// The angular speeds a point gib spins at about its first two axes.
constexpr float GIB_SPIN_PITCH_MIN = 100.0f;
constexpr float GIB_SPIN_PITCH_MAX = 200.0f;
constexpr float GIB_SPIN_YAW_MIN = 100.0f;
constexpr float GIB_SPIN_YAW_MAX = 300.0f;
// A sprite gib's sprite animates this fast and outlives the gib life by a second.
constexpr float GIB_SPRITE_FRAMERATE = 5.0f;
constexpr float GIB_SPRITE_EXTRA_LIFE = 1.0f;
} // namespace

int GibModelFrameCount(int modelIndex)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	if (!pModel || g_pModelInfo->GetModelType(pModel) != MODELKIND_STUDIO)
		return 1;
	const StudioHeader_t *pHeader = g_pModelInfo->GetStudioModelHeader(pModel);
	if (!pHeader)
		return 1;
	// The product holds at the int range's end, whatever counts the model gives.
	long long frames = 1;
	// A body part with no models counts as one, so it cannot zero the product: parts with 2, 0 and
	// 3 models give 2 * 1 * 3 = 6. Capping at each step keeps the next multiplication within 64
	// bits.
	for (int part = 0; part < pHeader->m_nBodyParts; ++part)
		frames = std::min<long long>(frames * std::max(pHeader->BodyPart(part).m_nModels, 1), INT_MAX);
	return static_cast<int>(frames);
}

void CGibShooter::Precache()
{
	const bool lowViolence = ConVarIntOrZero("g_Language") == LANGUAGE_GERMAN;
	m_iGibModelIndex = PrecacheModel(lowViolence ? LOW_VIOLENCE_GIB_MODEL : GIB_MODEL);
}

void CGibShooter::Spawn()
{
	// Must come first, since the frame count below needs the model index it stores.
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	AddEffects(EF_HIDDEN);
	// A negative delay would set the next think in the past.
	m_flDelay = std::max(m_flDelay, 0.0f);
	// Zero stands for a life not given, so the default of 25 seconds is used.
	if (m_flGibLife == 0.0f)
		m_flGibLife = DEFAULT_GIB_LIFE;
	// Keeps the full round, because m_iGibs itself is counted down and a repeatable shooter
	// refills from here.
	m_iGibCapacity = m_iGibs;
	m_nMaxGibModelFrame = GibModelFrameCount(m_iGibModelIndex);
}

void CGibShooter::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	// Does not refill the round: a shooter used in the middle of one throws its next gib at once
	// and goes on with the gibs left.
	SetThink(&CGibShooter::ShootThink);
	SetNextThink(CurrentTime());
}

void CGibShooter::InputShoot(inputparams_t &params)
{
	Use(params.pActivator, params.pCaller, USEMODE_TOGGLE, 0.0f);
}

CGib *CGibShooter::CreateGib()
{
	// A violence_hgibs of 0 means no gib is made; without the convar gibs are allowed.
	const ConVar *pViolence = g_pCVar ? g_pCVar->FindVar("violence_hgibs") : nullptr;
	if (pViolence && pViolence->GetInt() == 0)
		return nullptr;
	CGib *pGib = CreateEntityOfClass<CGib>("gib");
	if (!pGib)
		return nullptr;
	pGib->Spawn(GIB_MODEL);
	pGib->SetBloodColor(BLOOD_COLOR_RED);
	if (m_nMaxGibModelFrame <= 1)
		DevWarning(2, "GibShooter Body is <= 1!\n");
	pGib->SetBody(EngineRandomInt(1, m_nMaxGibModelFrame - 1));
	return pGib;
}

void CGibShooter::ShootThink()
{
	// Set before the throw because CountDownGib may replace both the think and its time when the
	// round ends.
	SetNextThink(CurrentTime() + m_flDelay);
	Vector forward, right, up;
	GetVectors(&forward, &right, &up);
	const float a = EngineRandomFloat(-1.0f, 1.0f);
	const float b = EngineRandomFloat(-1.0f, 1.0f);
	const float c = EngineRandomFloat(-1.0f, 1.0f);
	// A variance of 0 shoots straight ahead; 0.5 adds up to half a unit along each axis.
	// Normalizing then leaves the scatter in the direction only, so the speed stays
	// m_flGibVelocity.
	Vector direction = forward + (right * a + forward * b + up * c) * m_flVariance;
	VectorNormalize(direction);
	// The result is not looked at: a throw that makes no gib still uses up one of the round, so
	// the shooter always comes to an end.
	ThrowGib(direction, m_flGibVelocity);
	CountDownGib();
}

void CGibShooter::CountDownGib()
{
	// The least int stays where it is: it is at or below zero either way.
	m_iGibs = SaturatedSum(m_iGibs, -1);
	// A round ends at zero or below: a shooter given no gibs ("m_iGibs" 0)
	// throws one and ends rather than throwing for ever.
	if (m_iGibs > 0)
		return;
	if (HasSpawnFlags(kGibShooterFlagRepeatable))
	{
		m_iGibs = m_iGibCapacity;
		// With no think set the shooter sleeps until Use sets ShootThink again.
		SetThink(static_cast<BASEPTR>(nullptr));
		SetNextThink(NEVER_THINK_TIME);
		return;
	}
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime());
}

float CGibShooter::RandomGibLife() const
{
	// The default life of 25 gives between 23.75 and 26.25 seconds.
	return EngineRandomFloat(GIB_LIFE_MIN_SCALE, GIB_LIFE_MAX_SCALE) * m_flGibLife;
}

CBaseEntity *CGibShooter::ThrowGib(const Vector &direction, float speed)
{
	switch (m_nSimulationType)
	{
	case GIB_SIMULATE_POINT:
	{
		CGib *pGib = CreateGib();
		if (!pGib)
			return nullptr;
		pGib->SetLocalAngles(m_angGibRotation);
		LaunchPointGib(pGib, direction, speed);
		return pGib;
	}
	case GIB_SIMULATE_PHYSICS:
	{
		CGib *pGib = CreateGib();
		if (!pGib)
			return nullptr;
		pGib->SetAbsOrigin(GetAbsOrigin());
		pGib->SetAbsAngles(m_angGibRotation);
		pGib->m_lifeTime = RandomGibLife();
		pGib->SetCollisionGroup(COLGROUP_DEBRIS);
		// Without a physics object the gib is launched as a point gib instead, which also draws
		// its lifetime anew.
		if (IPhysicsObject *pPhysics = pGib->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false))
		{
			const Vector velocity = direction * speed;
			pPhysics->AddVelocity(&velocity, nullptr);
		}
		else
		{
			LaunchPointGib(pGib, direction, speed);
		}
		return pGib;
	}
	case GIB_SIMULATE_RAGDOLL:
		// Bypasses CreateGib, so the violence convar is not asked here, and the life is passed on
		// without the random scale. A speed of 100 becomes a force of 20000 along the direction.
		return CreateRagGib(STRING(GetModelName()), GetAbsOrigin(), GetAbsAngles(),
							direction * speed * RAGDOLL_FORCE_SCALE, m_flGibLife);
	// The type comes from a map key and can be any integer; an unknown one throws nothing.
	default:
		return nullptr;
	}
}

void CGibShooter::LaunchPointGib(CGib *pGib, const Vector &direction, float speed)
{
	pGib->SetLocalOrigin(GetAbsOrigin());
	pGib->SetAbsVelocity(direction * speed);
	const float yawSpin = EngineRandomFloat(GIB_SPIN_YAW_MIN, GIB_SPIN_YAW_MAX);
	const float pitchSpin = EngineRandomFloat(GIB_SPIN_PITCH_MIN, GIB_SPIN_PITCH_MAX);
	pGib->SetLocalAngularVelocity(QAngle(pitchSpin, yawSpin, 0.0f));
	const float now = CurrentTime();
	pGib->m_lifeTime = RandomGibLife();
	if (HasSpawnFlags(kGibShooterFlagRemoveAtLifeEnd))
	{
		pGib->SetThink(&CGib::DieThink);
		pGib->SetNextThink(now + pGib->m_lifeTime);
	}
	// A think due after the life ends is brought forward. With 24 seconds of life and a think 30
	// seconds away, the think moves to 24 seconds from now and the lifetime becomes 0, as the wait
	// has already been spent.
	if (pGib->m_lifeTime < pGib->GetNextThink() - now)
	{
		pGib->SetNextThink(now + pGib->m_lifeTime);
		pGib->m_lifeTime = 0.0f;
	}
	if (m_bIsSprite)
		AttachGibSprite(pGib);
}

void CGibShooter::AttachGibSprite(CGib *pGib)
{
	// The sprite shown is the shooter's own model, as are the render colour, mode and effect
	// copied below.
	CSprite *pSprite = CSprite::CreateSprite(STRING(GetModelName()), pGib->GetAbsOrigin(), false);
	if (!pSprite)
		return;
	pGib->SetSprite(pSprite);
	pSprite->AttachTo(pGib, 0);
	pSprite->SetOwnerEntity(pGib);
	pSprite->SetScale(1.0f);
	const Color &colour = GetRenderColor();
	pSprite->SetTransparency(m_nRenderMode, colour.r(), colour.g(), colour.b(), colour.a(), m_nRenderFX);
	pSprite->m_flSpriteFramerate = GIB_SPRITE_FRAMERATE;
	// Counted from the unscaled gib life, so 25 seconds gives 26, whatever this gib's own random
	// lifetime is.
	pSprite->m_flDieTime = CurrentTime() + m_flGibLife + GIB_SPRITE_EXTRA_LIFE;
	pSprite->SetThink(&CSprite::AnimateUntilDead);
	pSprite->SetNextThink(CurrentTime());
}
