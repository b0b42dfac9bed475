// CPhysSlideConstraint ("phys_slideconstraint"): its attached object slides
// along the axis from the entity's origin towards the "slideaxis" point, with
// friction, optionally only within that span, and can be driven by "SetVelocity".
#pragma once

#include "dlls/physics/constraints/physconstraint.h"

class CPhysSlideConstraint : public CPhysConstraint
{
public:
	CLASS_ALIASES(CPhysSlideConstraint, CPhysConstraint);
	DATADESC_DECLARE();

	IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
										 const constraint_attachment_t &attach) override;

	void InputSetVelocity(inputparams_t &params);

	Vector m_axisEnd{0.0f, 0.0f, 0.0f};
	float m_slideFriction = 0.0f;
	float m_systemLoadScale = 0.0f;
};
