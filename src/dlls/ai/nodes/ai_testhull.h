// The hidden test character whose box the graph's edit-mode placement and fit
// tests move about: one per level, created on first use, non-solid and without
// size between uses.
#pragma once

#include "dlls/ai/ai_basenpc.h"

class CAI_TestHull : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CAI_TestHull, CAI_BaseNPC);

	~CAI_TestHull() override;

	void Spawn() override;
	int ObjectCaps() override;

	// Gives the test character the hull's box.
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
