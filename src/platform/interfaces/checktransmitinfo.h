// CTransmitSelection: what the engine hands the game while it decides which
// entities one client receives this tick: the client, what it can see, and the
// sets of entities to send.
#pragma once

#include "interfaces/edictbitvec.h"

struct entityslot_t;

constexpr int MAX_NETWORKED_AREAS = 64;

struct CTransmitSelection
{
	entityslot_t *m_pClientEnt = nullptr;
	// The client's visibility bytes: bit n of byte n / 8 for cluster n.
	const unsigned char *m_pPVS = nullptr;
	int m_nPVSSize = 0;
	// Entities to send to the client this tick.
	CEdictBitVec *m_pTransmitEdict = nullptr;
	// Entities sent regardless of what the client sees; null when not kept.
	CEdictBitVec *m_pTransmitAlways = nullptr;
	// The areas the client's view reaches.
	int m_nAreasNetworked = 0;
	int m_Areas[MAX_NETWORKED_AREAS] = {};
};
