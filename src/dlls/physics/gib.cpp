// Gibs: spawning a bouncing piece, throwing it from its victim, and waiting for
// it to land.
#include "dlls/physics/gib.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/gamelanguage.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "game_shared/collision/collisiongroups.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(gib, CGib);

DATADESC_BEGIN(CGib)
	DATADESC_THINK(WaitTillLand),
DATADESC_END(CGib)

namespace
{
constexpr float GIB_LAND_CHECK_DELAY = 4.0f;
constexpr float GIB_LAND_RECHECK = 0.5f;
constexpr float GIB_LIFE_TIME = 25.0f;
constexpr float GIB_FRICTION = 0.55f;
constexpr float GIB_MAX_SPEED = 1500.0f;
constexpr float GIB_RANDOM_MIN_SPEED = 300.0f;
constexpr float GIB_RANDOM_MAX_SPEED = 400.0f;
constexpr float GIB_DIRECTION_JITTER = 0.25f;

struct GibModel
{
	const char *m_pszModel;
	int m_nMinBody;
	int m_nMaxBody;
};
constexpr GibModel HUMAN_GIBS{"models/gibs/hgibs.mdl", 1, 5};
constexpr GibModel ALIEN_GIBS{"models/gibs/agibs.mdl", 0, 3};
constexpr GibModel LOW_VIOLENCE_GIBS{"models/germangibs.mdl", 0, 3};

const GibModel &RandomGibModel(int kind)
{
	if (static_cast<int>(ConVarValueOrZero("g_Language")) == LANGUAGE_GERMAN)
		return LOW_VIOLENCE_GIBS;
	return kind == CGib::GIB_ALIEN ? ALIEN_GIBS : HUMAN_GIBS;
}

// How much harder the gibs fly for a victim whose health went far below zero.
float HealthScale(int health)
{
	if (health >= -49)
		return 0.7f;
	if (health < -199)
		return 4.0f;
	return 2.0f;
}
} // namespace

void CGib::Spawn(const char *pszModelName)
{
	SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE);
	m_flFriction = GIB_FRICTION;
	SetRenderAlpha(255);
	SetTakeDamage(1);
	SetSolid(SOLIDTYPE_BOX);
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	SetCollisionGroup(COLGROUP_DEBRIS);
	SetModel(pszModelName);
	SetThink(&CGib::WaitTillLand);
	SetNextThink(CurrentTime() + GIB_LAND_CHECK_DELAY);
	m_lifeTime = GIB_LIFE_TIME;
}

void CGib::InitGib(CBaseEntity *pVictim, float minSpeed, float maxSpeed)
{
	if (pVictim)
	{
		const Vector mins = pVictim->GetAbsOrigin() + pVictim->m_Collision.OBBMins();
		const Vector maxs = pVictim->GetAbsOrigin() + pVictim->m_Collision.OBBMaxs();
		SetAbsOrigin(Vector(EngineRandomFloat(mins.x, maxs.x), EngineRandomFloat(mins.y, maxs.y),
							EngineRandomFloat(mins.z, maxs.z) + 1.0f));
		Vector direction = g_vecAttackDir * -1.0f;
		direction.x += EngineRandomFloat(-GIB_DIRECTION_JITTER, GIB_DIRECTION_JITTER);
		direction.y += EngineRandomFloat(-GIB_DIRECTION_JITTER, GIB_DIRECTION_JITTER);
		direction.z += EngineRandomFloat(-GIB_DIRECTION_JITTER, GIB_DIRECTION_JITTER);
		const QAngle spin = GetLocalAngularVelocity();
		SetLocalAngularVelocity(QAngle(EngineRandomFloat(100, 200), EngineRandomFloat(100, 300), spin.z));
		m_bloodColor = pVictim->BloodColor();
		SetSize(Vector(0, 0, 0), Vector(0, 0, 0));
		SetAbsVelocity(direction * EngineRandomFloat(minSpeed, maxSpeed) * HealthScale(pVictim->GetHealth()));
		SetCollisionGroup(COLGROUP_DEBRIS);
	}
	LimitVelocity();
}

void CGib::LimitVelocity()
{
	Vector velocity = GetAbsVelocity();
	const float speed = velocity.Length();
	if (speed > GIB_MAX_SPEED)
		SetAbsVelocity(velocity * (GIB_MAX_SPEED / speed));
}

void CGib::WaitTillLand()
{
	if (!IsInWorld())
	{
		UTIL_Remove(this);
		return;
	}
	if (GetAbsVelocity() != Vector(0, 0, 0))
	{
		SetNextThink(CurrentTime() + GIB_LAND_RECHECK);
		return;
	}
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetLocalAngularVelocity(QAngle(0, 0, 0));
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + m_lifeTime);
}

void CGib::SpawnRandomGibs(CBaseEntity *pVictim, int count, int kind)
{
	const GibModel &model = RandomGibModel(kind);
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = CreateEntityByName("gib");
		auto *pGib = dynamic_cast<CGib *>(pEntity);
		if (!pGib)
		{
			Warning("classname %s used to create wrong class type\n", "gib");
			if (pEntity)
				UTIL_Remove(pEntity);
			continue;
		}
		pGib->Spawn(model.m_pszModel);
		pGib->SetNetworked(pGib->m_nBody, EngineRandomInt(model.m_nMinBody, model.m_nMaxBody));
		pGib->InitGib(pVictim, GIB_RANDOM_MIN_SPEED, GIB_RANDOM_MAX_SPEED);
	}
}
