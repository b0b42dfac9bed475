// CPlayerMove: runs a player's user commands. This first form keeps which player's
// command is running, for the code that needs it while the command runs (entity
// creation for prediction, the shared random seed).
#pragma once

class CBasePlayer;
class CUserCmd;

class CPlayerMove
{
public:
	// Records the player and its command, starts the command's prediction
	// counters afresh, seeds the shared random numbers from the command and
	// moves the player to the origin it was asked to take.
	static void StartCommand(CBasePlayer *pPlayer, const CUserCmd *pCommand);
	// Forgets the player and resets the shared random seed.
	static void FinishCommand();

	// The player whose command is running, and that command; null outside one.
	static CBasePlayer *CommandPlayer();
	static const CUserCmd *CurrentCommand();
};
