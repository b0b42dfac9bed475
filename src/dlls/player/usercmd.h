// CUserCmd: one user command of a client, as the player's movement runs it.
// This first form holds what the server's shared code reads of it.
#pragma once

struct CUserCmd
{
	// The client's running number of the command.
	int m_nCommandNumber = 0;
	// Seeds the random numbers server and client share while the command runs.
	int m_iRandomSeed = 0;
};
