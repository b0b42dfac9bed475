/*
 * Answers each physics step with a stored pair of linear and angular vectors, keeping an unscaled
 * copy beside them so that the strength can be changed later.
 */
#include "dlls/physics/constraints/constantforcecontroller.h"

DATADESC_BEGIN_ROOT(CConstantForceController)
	DATADESC_MEMBER(m_controlType, FIELD_INTEGER),
	DATADESC_MEMBER(m_linear, FIELD_VECTOR),
	DATADESC_MEMBER(m_angular, FIELD_VECTOR),
	DATADESC_MEMBER(m_linearSave, FIELD_VECTOR),
	DATADESC_MEMBER(m_angularSave, FIELD_VECTOR),
DATADESC_END(CConstantForceController)

MotionResult CConstantForceController::Simulate(IPhysicsMotionController *, IPhysicsObject *, float, Vector &linear,
												 AngularImpulse &angular)
{
	linear = m_linear;
	angular = m_angular;
	return static_cast<MotionResult>(m_controlType);
}

void CConstantForceController::SetScale(float scale)
{
	// Scaling starts from the unscaled copy, so calls do not compound: 0.5 twice still gives half,
	// and 1 restores the full vectors after 0.
	m_linear = m_linearSave * scale;
	m_angular = m_angularSave * scale;
}

void CConstantForceController::SetVectors(const Vector &linear, const AngularImpulse &angular)
{
	m_linear = m_linearSave = linear;
	m_angular = m_angularSave = angular;
}
