// PlayerMoveData: the record of one player command's move. The command
// processing (or the client's prediction) fills the inputs and the player's
// state, the movement works on it, and the caller copies the results back.
#pragma once

#include "interfaces/basehandle.h"
#include "ostrum1/mathlib/vector.h"

struct PlayerMoveData
{
	bool m_bFirstRun = true;
	CEntityHandleBase m_hPlayer;
	int m_nImpulse = 0;
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	QAngle m_angViewWorld{0.0f, 0.0f, 0.0f};
	int m_nButtons = 0;
	int m_nOldButtons = 0;
	float m_flForwardInput = 0.0f;
	float m_flSideInput = 0.0f;
	float m_flUpInput = 0.0f;
	float m_flSpeedLimit = 0.0f;
	float m_flPlayerSpeedLimit = 0.0f;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	QAngle m_angPlayer{0.0f, 0.0f, 0.0f};
	QAngle m_angPlayerPrevious{0.0f, 0.0f, 0.0f};
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_flStepHeightOut = 0.0f;
	Vector m_vecWishVelocityOut{0.0f, 0.0f, 0.0f};
	Vector m_vecJumpVelocityOut{0.0f, 0.0f, 0.0f};
	Vector m_vecConstraintCenter{0.0f, 0.0f, 0.0f};
	float m_flConstraintRadius = 0.0f;
	float m_flConstraintWidth = 0.0f;
	float m_flConstraintSpeedFactor = 0.0f;
	// The game's extension: the player is sprinting.
	bool m_bSprinting = false;
};

// The library's one move record, filled by the command processing or the
// prediction and worked on by the movement; one command at a time uses it.
extern PlayerMoveData *g_pMoveData;
