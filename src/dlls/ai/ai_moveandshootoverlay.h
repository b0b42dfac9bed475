// CAI_MoveAndShootOverlay: lets an NPC that may fire while moving fire along
// its route. This form fires nothing yet: it knows its NPC and whether a move
// is under way.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"

class CAI_MoveAndShootOverlay : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_MoveAndShootOverlay);
	DATADESC_DECLARE();

	void StartShootWhileMove() { m_bMovingAndShooting = true; }
	void EndShootWhileMove() { m_bMovingAndShooting = false; }
	bool IsMovingAndShooting() const { return m_bMovingAndShooting; }

private:
	bool m_bMovingAndShooting = false;
};
