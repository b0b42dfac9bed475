/*
 * Asks a handler how to move each attached body and hands the answer to the body as an
 * acceleration for the substep. Bodies are held by plain pointers, so they must be detached before
 * they are freed.
 */
#include "qphysics/controllers/physicsmotioncontroller.h"

#include "qphysics/controllers/motionresult.h"
#include "qphysics/objects/physicsobject.h"

#include <algorithm>

void CPhysicsMotionController::AttachObject(IPhysicsObject *pObject, bool checkIfAlreadyAttached)
{
	if (!pObject)
		return;
	// Without the check a body can be listed twice, and is then asked about twice per substep.
	if (checkIfAlreadyAttached && std::find(m_Objects.begin(), m_Objects.end(), pObject) != m_Objects.end())
		return;
	m_Objects.push_back(pObject);
}

void CPhysicsMotionController::DetachObject(IPhysicsObject *pObject)
{
	// Run compares this count to notice detachments made by the handler.
	++m_nDetachments;
	std::erase(m_Objects, pObject);
}

void CPhysicsMotionController::GetObjects(IPhysicsObject **pObjectList) const
{
	// The caller's array must have room for all the attached bodies.
	std::copy(m_Objects.begin(), m_Objects.end(), pObjectList);
}

void CPhysicsMotionController::WakeObjects()
{
	for (IPhysicsObject *pObject : m_Objects)
		pObject->Wake();
}

void CPhysicsMotionController::Run(float deltaTime)
{
	// The handler may detach bodies (or attach others) while it is asked.
	const std::vector<IPhysicsObject *> objects = m_Objects;
	const unsigned int detachments = m_nDetachments;
	for (IPhysicsObject *pObject : objects)
	{
		// Looked at before each body, as the handler may go away during the loop.
		if (!m_pHandler)
			return;
		// The list is searched only after some detachment, sparing the usual case a search per
		// body.
		if (detachments == m_nDetachments || std::find(m_Objects.begin(), m_Objects.end(), pObject) != m_Objects.end())
			RunObject(pObject, deltaTime);
	}
}

void CPhysicsMotionController::RunObject(IPhysicsObject *pObject, float deltaTime)
{
	if (!pObject->IsMoveable() || pObject->IsAsleep())
		return;
	Vector linear(0.0f, 0.0f, 0.0f);
	AngularImpulse angular(0.0f, 0.0f, 0.0f);
	const MotionResult result = m_pHandler->Simulate(this, pObject, deltaTime, linear, angular);
	if (result == MOTION_RESULT_NONE)
		return;
	const VelocityChange change = MotionResultVelocityChange(*pObject, result, linear, angular, deltaTime);
	// Every answer is an acceleration over the substep: it lands beside gravity.
	static_cast<CPhysicsObject *>(pObject)->AddSubstepAcceleration(change.m_vecLinear, change.m_vecAngular);
}
