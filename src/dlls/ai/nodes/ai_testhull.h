// The hidden test character ("aitesthull") whose box, move probe and navigator
// the graph builder's link tests and the edit-mode placement use: one per
// level, created on first use, non-solid and without size between uses.
#pragma once

#include "dlls/ai/ai_basenpc.h"

class CAI_TestHull : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CAI_TestHull, CAI_BaseNPC);

	~CAI_TestHull() override;

	void Spawn() override;
	int ObjectCaps() override;
	// Any jump within 1024 units up, down and across: the graph keeps every
	// jump some NPC might make; each NPC checks its own limits on the route.
	bool IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const override;

	// Gives the test character the hull and its box.
	void SetHull(int hull);
	int GetHull() const { return m_nHull; }

	// The test character, made solid and marked in use; created on first use.
	static CAI_TestHull *GetTestHull();
	// Marks it unused, non-solid and without size.
	static void ReturnTestHull();

private:
	int m_nHull = 0;
	bool m_bInUse = false;
};
