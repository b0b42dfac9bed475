// The per-tick simulation step: every entity of the simulation list is simulated
// once, each starting from the same clock; while paused only the players are.
#pragma once

class CBaseEntity;

void Physics_RunThinkFunctions(bool simulating);
void Physics_SimulateEntity(CBaseEntity *pEntity);
// Names the player whose own predicted events every prediction system leaves
// out of what it sends; null clears it.
void SuppressPredictionEvents(CBaseEntity *pPlayer);

// Refreshed from "sv_teststepsimulation" at the start of every step.
extern bool g_bStepSimulationTest;
// "npc_qphysics": stepping movers follow their physics shadows.
class ConVar;
extern ConVar npc_qphysics;

// True in a single-player game (one client slot) while "sv_alternateticks" is on:
// the server then simulates on every other tick, twice as far each time.
bool IsSimulatingOnAlternateTicks();
