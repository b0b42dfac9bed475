// The constraint kinds that are only their record: the ball-and-socket joint
// ("phys_ballsocket"), the rigid weld ("phys_constraint"), the pulley
// ("phys_pulleyconstraint"), the length limit ("phys_lengthconstraint") and
// the three-axis angular joint ("phys_ragdollconstraint").
#pragma once

#include "dlls/physics/constraints/physconstraint.h"

class CPhysBallSocket : public CPhysConstraint
{
public:
	CLASS_ALIASES(CPhysBallSocket, CPhysConstraint);
	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;
};

class CPhysFixed : public CPhysConstraint
{
public:
	CLASS_ALIASES(CPhysFixed, CPhysConstraint);
	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;
};

class CPhysPulley : public CPhysConstraint
{
public:
	CLASS_ALIASES(CPhysPulley, CPhysConstraint);
	DATADESC_DECLARE();
	void DrawDebugGeometryOverlays() override;
	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;

	Vector m_position2{0.0f, 0.0f, 0.0f};
	// The rope's ends in their objects' spaces at the last creation (for the overlay).
	Vector m_offset[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	float m_addLength = 0.0f;
	float m_gearRatio = 0.0f;
};

class CPhysLength : public CPhysConstraint
{
public:
	CLASS_ALIASES(CPhysLength, CPhysConstraint);
	DATADESC_DECLARE();
	void DrawDebugGeometryOverlays() override;
	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;

	// The two points in their objects' spaces at the last creation (for the overlay).
	Vector m_offset[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	float m_addLength = 0.0f;
	float m_minLength = 0.0f;
	Vector m_vecAttach{0.0f, 0.0f, 0.0f};
};

class CRagdollConstraint : public CPhysConstraint
{
public:
	CLASS_ALIASES(CRagdollConstraint, CPhysConstraint);
	DATADESC_DECLARE();
	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;

	float m_xmin = 0.0f;
	float m_xmax = 0.0f;
	float m_ymin = 0.0f;
	float m_ymax = 0.0f;
	float m_zmin = 0.0f;
	float m_zmax = 0.0f;
	float m_xfriction = 0.0f;
	float m_yfriction = 0.0f;
	float m_zfriction = 0.0f;
};
