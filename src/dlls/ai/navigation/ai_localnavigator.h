// CAI_LocalNavigator: steers an NPC round what blocks the next stretch of its
// route. This form steers round nothing yet: it keeps the level's node network
// and the move probe, and passes the motor's movement reports on to the
// navigator above it.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_movementsink.h"
#include "game_shared/datadesc/datadesc.h"

class CAI_MoveProbe;
class CAI_Network;

class CAI_LocalNavigator : public CAI_Component, public CAI_ProxyMovementSink
{
public:
	CLASS_ALIASES_ROOT(CAI_LocalNavigator);
	DATADESC_DECLARE();

	explicit CAI_LocalNavigator(CAI_BaseNPC *pOuter = nullptr) : CAI_Component(pOuter) {}

	// Takes the sink its reports go to (the navigator's) and the outer's move probe.
	void Init(IAI_MovementSink *pUpstream);
	void SetNetwork(CAI_Network *pNetwork) { m_pNetwork = pNetwork; }
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	CAI_MoveProbe *GetMoveProbe() const { return m_pMoveProbe; }
	// Pending (G): ResetSteering
	// Forgets the steering of the last route.
	void ResetSteering();
	// End pending (G)

private:
	CAI_Network *m_pNetwork = nullptr;
	CAI_MoveProbe *m_pMoveProbe = nullptr;
};
