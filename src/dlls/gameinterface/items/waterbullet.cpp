/*
 * Flies a small model in a straight line and turns its first contact into a bullet impact. The
 * Spawn without arguments only derives a direction from the angles; the other one does the work,
 * setting the model, a zero-size box, velocity and facing, and starting BulletThink. BulletThink
 * steers by the angles set there, so velocity and angles must agree. Touch ends the flight: it
 * traces the path, makes the impact and removes the entity.
 */
#include "dlls/gameinterface/items/waterbullet.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/icollideable.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/network/sendtable.h"

namespace
{
constexpr const char *BULLET_MODEL = "models/weapons/w_bullet.mdl";
constexpr float THINK_INTERVAL = 0.05f;
// How far behind the bullet its impact trace starts.
constexpr float TRACE_BACKUP = 8.0f;
} // namespace

extern SendPropTable DT_BaseAnimating;

SEND_TABLE_BEGIN(DT_WaterBullet)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
SEND_TABLE_END(DT_WaterBullet);

SERVER_NETCLASS_REGISTER(CWaterBullet, DT_WaterBullet)

ENTITY_FACTORY(waterbullet, CWaterBullet);

DATADESC_BEGIN(CWaterBullet)
	DATADESC_CONTACT(Touch),
	DATADESC_THINK(BulletThink),
DATADESC_END(CWaterBullet)

void CWaterBullet::Precache()
{
	PrecacheModel(BULLET_MODEL);
}

void CWaterBullet::Spawn()
{
	Vector forward;
	AnglesToForward(GetAbsAngles(), forward);
	Spawn(GetAbsOrigin(), forward);
}

void CWaterBullet::Spawn(const Vector &origin, const Vector &direction)
{
	Precache();
	SetSolid(SOLIDTYPE_BOX);
	UTIL_SetModel(this, BULLET_MODEL);
	UTIL_SetSize(this, Vector(0, 0, 0), Vector(0, 0, 0));
	SetMoveType(MOVETYPE_FLY, MOVECOLLIDE_STANDARD);
	m_flGravity = 0.0f;
	SetAbsOrigin(origin);
	// The direction must have length 1: a length of 2 would set off at 3000 units a second until
	// BulletThink sets the speed again.
	const Vector velocity = direction * WATER_BULLET_SPEED;
	SetAbsVelocity(velocity);
	QAngle angles;
	VectorToAngles(velocity, angles);
	SetAbsAngles(angles);
	SetCollisionGroup(COLGROUP_DEBRIS);
	SetThink(&CWaterBullet::BulletThink);
	SetNextThink(CurrentTime());
}

void CWaterBullet::BulletThink()
{
	SetNextThink(CurrentTime() + THINK_INTERVAL);
	const QAngle &angles = GetAbsAngles();
	Vector forward;
	AnglesToForward(QAngle(angles.x, angles.y, 0.0f), forward);
	SetAbsVelocity(forward * WATER_BULLET_SPEED);
}

void CWaterBullet::Touch(CBaseEntity *)
{
	const Vector velocity = GetAbsVelocity();
	Vector direction = velocity;
	VectorNormalize(direction);
	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	// Starting 8 units back keeps a bullet already touching a surface from beginning its trace
	// inside it. The end lies one second of flight, 1500 units, ahead.
	UTIL_TraceLine(origin - direction * TRACE_BACKUP, origin + velocity, MASK_BULLET_PATH, nullptr, 0, &trace);
	UTIL_ImpactTrace(&trace, DMG_BULLET);
	UTIL_Remove(this);
}
