// CBoneFollower ("phys_bone_follower"): one solid part of an animated owner
// that is not simulated itself. It owns a physics shadow made from one
// collision solid of the owner's model, which the owner's follower set drives
// to that solid's bone every think. Collisions, touches, uses and trace
// attacks against it reach the owner; traces that hit it report the owner with
// the part's hit group and physics bone. Followers are never saved: the owner
// makes them again after a restore.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/physics/collisionevent.h"
#include "interfaces/iqphysicskeys.h"

class CBaseAnimating;

class CBoneFollower : public CBaseEntity, public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CBoneFollower, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Takes the owner's model, places itself at the position and angles and
	// makes its shadow from the solid; false when no physics object could be made.
	bool InitFollower(CBaseEntity *pOwner, const char *pszModelName, physsoliddesc_t &solid, const Vector &position,
					  const QAngle &angles);
	// What traces that hit the follower report.
	void SetTraceInfo(int physicsBone, int hitGroup);

	bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override;
	int UpdateTransmitState() override;
	int ObjectCaps() override;
	void DrawDebugGeometryOverlays() override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void Touch(CBaseEntity *pOther) override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	// The library reports no motion of a shadow that may neither move nor turn
	// by itself: the follower takes its body's place after every step instead.
	void PhysicsShadowUpdate(IPhysicsObject *pPhysics) override { PhysicsObjectUpdate(pPhysics); }
	void PhysicsShadowCollision(int index, const gamephyscontact_t *pEvent) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	void PhysicsFriction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit) override;

	int m_modelIndex = 0;
	int m_solidIndex = 0;
	int m_physicsBone = 0;
	int m_hitGroup = 0;
};

// A new "phys_bone_follower" of the owner at the position and angles, with its
// shadow made from the solid of the named model; null when none could be made.
CBoneFollower *CreateBoneFollower(CBaseEntity *pOwner, const char *pszModelName, physsoliddesc_t &solid,
								  const Vector &position, const QAngle &angles);
