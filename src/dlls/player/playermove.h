// CPlayerMove: runs one user command of a player: the command's clock and
// buttons, the thinks before and after movement, the movement itself through
// the move record and the shared movement code, and the player's tick. It keeps
// no state of its own; the game may install a subclass that fills and reads the
// move record its own way.
#pragma once

class CBasePlayer;
class CUserCmd;
class IMoveHelper;
struct PlayerMoveData;

class CPlayerMove
{
public:
	virtual ~CPlayerMove() = default;
	// Fills the move record from the command and the player.
	virtual void SetupMove(CBasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper, PlayerMoveData *pMove);
	// Copies the move's results back to the player.
	virtual void FinishMove(CBasePlayer *pPlayer, CUserCmd *pCommand, PlayerMoveData *pMove);
	// Makes the command the running one: prediction counters, random seed,
	// predicting player, and the ground contacts the client reported.
	virtual void StartCommand(CBasePlayer *pPlayer, CUserCmd *pCommand);

	void RunCommand(CBasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper);
	// Ends the running command.
	void FinishCommand(CBasePlayer *pPlayer);
	void RunPreThink(CBasePlayer *pPlayer);
	void RunPostThink(CBasePlayer *pPlayer);
	// A conveyor under the player adds to its base velocity; a base velocity
	// no longer renewed is applied once and dropped.
	void CheckMovingGround(CBasePlayer *pPlayer, double frameTime);
};

// The command processor in use: the one installed, else the base one.
CPlayerMove *PlayerMove();
// Installs the game's processor; null restores the base one.
void SetPlayerMove(CPlayerMove *pPlayerMove);
