// CPhysHinge ("phys_hinge"): its attached object turns about an axis through
// the entity's origin towards the "hingeaxis" point, with friction, and can be
// driven by "SetAngularVelocity". Joined to the world with spawn flag 8, an
// object whose own coordinate axis it is turns in the library's hinged mode.
#pragma once

#include "dlls/physics/constraints/physconstraint.h"

class CPhysHinge : public CPhysConstraint
{
public:
	CLASS_ALIASES(CPhysHinge, CPhysConstraint);
	DATADESC_DECLARE();

	static constexpr int SF_HINGE_HINGED_MODE = 0x08;

	~CPhysHinge() override;
	void Spawn() override;
	void DrawDebugGeometryOverlays() override;
	// Takes the attached object out of the hinged mode first.
	void Deactivate() override;
	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;

	void InputSetVelocity(inputparams_t &params);

	float m_hingeFriction = 0.0f;
	float m_systemLoadScale = 0.0f;
	hingejointdesc_t m_hinge;

private:
	void LeaveHingedMode();
	// Puts the attached object into hinged mode when the axis is one of its
	// own coordinate axes; otherwise clears spawn flag 8.
	void EnterHingedModeIfAxial(const constraint_attachment_t &attach);
};
