// CAI_Component: the base of the objects an NPC hands its sensing, movement,
// route finding and tactical searches to. It knows its owning NPC (never owns
// it) and can end the owner's current task.
#pragma once

class CAI_BaseNPC;

class CAI_Component
{
public:
	explicit CAI_Component(CAI_BaseNPC *pOuter = nullptr) : m_pOuter(pOuter) {}
	virtual ~CAI_Component() = default;

	virtual void SetOuter(CAI_BaseNPC *pOuter) { m_pOuter = pOuter; }
	// Fails the owner's current task with the failure code.
	virtual void TaskFail(int failCode);
	// Completes the owner's current task.
	virtual void TaskComplete(bool bIgnoreSetFailedCondition = false);

	CAI_BaseNPC *GetOuter() const { return m_pOuter; }

private:
	CAI_BaseNPC *m_pOuter;
};
