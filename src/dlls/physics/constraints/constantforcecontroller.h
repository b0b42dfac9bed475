// CConstantForceController: the motion callback of the force entities. It hands
// the physics library the same vectors every step, scaled from the vectors it
// was built with.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqphysicscontrollers.h"

class CConstantForceController : public IMotionEvent
{
public:
	CLASS_ALIASES_ROOT(CConstantForceController);
	DATADESC_DECLARE();
	virtual ~CConstantForceController() = default;

	// Returns the vectors unchanged, with the stored result code.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;
	// The returned vectors become the unscaled ones times the scale.
	void SetScale(float scale);
	// Both the returned and the unscaled vectors.
	void SetVectors(const Vector &linear, const AngularImpulse &angular);

	int m_controlType = MOTION_RESULT_NONE;
	Vector m_linear{0.0f, 0.0f, 0.0f};
	AngularImpulse m_angular{0.0f, 0.0f, 0.0f};
	Vector m_linearSave{0.0f, 0.0f, 0.0f};
	AngularImpulse m_angularSave{0.0f, 0.0f, 0.0f};
};
