// PlayerCommandContext: one batch of user commands a client packet brought,
// waiting on the player until its simulation runs them.
#pragma once

#include "game_shared/usercmd/usercmd.h"

// A packet holds at most this many commands; the batch has room for two more.
constexpr int MAX_USERCMDS_PER_PACKET = 28;
constexpr int PLAYER_COMMAND_SLOTS = 30;

// The counts a batch may carry: 0 <= new <= total <= MAX_USERCMDS_PER_PACKET
// and no negative count of lost packets.
inline bool IsValidCommandBatch(int numCommands, int totalCommands, int droppedPackets)
{
	return totalCommands >= 0 && totalCommands <= MAX_USERCMDS_PER_PACKET && numCommands >= 0 &&
		   numCommands <= totalCommands && droppedPackets >= 0;
}

struct PlayerCommandContext
{
	// Slot 0 is the most recent command; the new ones fill 0 .. new-1, the backup
	// copies of older ones follow.
	CUserCmd m_Commands[PLAYER_COMMAND_SLOTS];
	int m_nNewCommands = 0;
	int m_nTotalCommands = 0;
	// Packets the engine reports lost before this one; never negative.
	int m_nDroppedPackets = 0;
	bool m_bPaused = false;
};
