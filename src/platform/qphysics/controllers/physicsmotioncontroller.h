// CPhysicsMotionController: a motion controller of the environment. Before each
// substep it asks its handler, for every attached awake body, what to apply
// over the substep and turns the answer into a change of the body's velocity,
// which lands after the substep's damping as gravity does.
#pragma once

#include "interfaces/iqphysicscontrollers.h"
#include "qphysics/save/savedthing.h"

#include <vector>

class CPhysicsMotionController final : public IPhysicsMotionController, public CSavedThing
{
public:
	explicit CPhysicsMotionController(IMotionEvent *pHandler) : m_pHandler(pHandler) {}

	void SetEventHandler(IMotionEvent *pHandler) override { m_pHandler = pHandler; }
	void AttachObject(IPhysicsObject *pObject, bool checkIfAlreadyAttached) override;
	void DetachObject(IPhysicsObject *pObject) override;
	int CountObjects() const override { return static_cast<int>(m_Objects.size()); }
	void GetObjects(IPhysicsObject **pObjectList) const override;
	void SetPriority(int priority) override { m_nPriority = priority; }
	int GetPriority() const override { return m_nPriority; }
	void WakeObjects() override;

	// The environment's side: one substep of the seconds for every attached awake body.
	void Run(float deltaTime);
	// A restore gives the attached bodies in their saved order.
	void SetObjects(std::vector<IPhysicsObject *> objects);

private:
	void RunObject(IPhysicsObject *pObject, float deltaTime);

	IMotionEvent *m_pHandler;
	std::vector<IPhysicsObject *> m_Objects;
	int m_nPriority = 0;
	// Counts the detachments, so that a run looks for a body among the
	// attached ones only once one may have left.
	unsigned int m_nDetachments = 0;
};
