/*
 * Holds the settings of a vapour jet and switches its emission on and off. Map keys and inputs
 * fill the settings, Spawn applies the starting state, and Use and the three switch inputs change
 * it later. Those paths all end in SetEmit, which stores 0 or 1 in m_bEmit and marks the change
 * for the network. Drawing is left to the client, which gets the values through the send table.
 */
#include "dlls/effects/steamjet.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

// Two map names share one class; Spawn tells them apart by the entity's class name.
ENTITY_FACTORY(env_steam, CSteamJet);
ENTITY_FACTORY(env_steamjet, CSteamJet);

// m_InitialState is what the level asks for, while m_bEmit is the state in force and has no key of
// its own. m_bEmit is an int, hence its integer field type.
DATADESC_BEGIN(CSteamJet)
	DATADESC_KEY(m_StartSize, FIELD_FLOAT, "StartSize"),
	DATADESC_KEY(m_EndSize, FIELD_FLOAT, "EndSize"),
	DATADESC_KEY(m_InitialState, FIELD_BOOLEAN, "InitialState"),
	DATADESC_KEY(m_nType, FIELD_INTEGER, "Type"),
	DATADESC_MEMBER(m_bEmit, FIELD_INTEGER),
	DATADESC_MEMBER(m_bFaceLeft, FIELD_BOOLEAN),
	DATADESC_INPUT_MEMBER(m_JetLength, FIELD_FLOAT, "JetLength"),
	DATADESC_INPUT_MEMBER(m_SpreadSpeed, FIELD_FLOAT, "SpreadSpeed"),
	DATADESC_INPUT_MEMBER(m_Speed, FIELD_FLOAT, "Speed"),
	DATADESC_INPUT_MEMBER(m_Rate, FIELD_FLOAT, "Rate"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CSteamJet)

extern SendPropTable DT_BaseParticleEntity;

// offsetof on a class with virtual methods draws a GCC warning, silenced just around the table.
// m_bEmit travels in one unsigned bit, which is enough because SetEmit stores 0 or 1. m_spawnflags
// gets 8 bits, so flags above 255 do not reach the client.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SteamJet)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	SendPropFloatNoScale("m_SpreadSpeed", offsetof(CSteamJet, m_SpreadSpeed), sizeof(float)),
	SendPropFloatNoScale("m_Speed", offsetof(CSteamJet, m_Speed), sizeof(float)),
	SendPropFloatNoScale("m_StartSize", offsetof(CSteamJet, m_StartSize), sizeof(float)),
	SendPropFloatNoScale("m_EndSize", offsetof(CSteamJet, m_EndSize), sizeof(float)),
	SendPropFloatNoScale("m_Rate", offsetof(CSteamJet, m_Rate), sizeof(float)),
	SendPropFloatNoScale("m_JetLength", offsetof(CSteamJet, m_JetLength), sizeof(float)),
	MakeSendPropInt("m_bEmit", offsetof(CSteamJet, m_bEmit), sizeof(int), 1, SENDFLAG_UNSIGNED),
	SendPropBool("m_bFaceLeft", offsetof(CSteamJet, m_bFaceLeft), sizeof(bool)),
	MakeSendPropInt("m_nType", offsetof(CSteamJet, m_nType), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_spawnflags", offsetof(CSteamJet, m_spawnflags), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_SteamJet);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSteamJet, DT_SteamJet)

void CSteamJet::Spawn()
{
	// An entity made as "env_steam" keeps the default of false.
	if (ClassMatches("env_steamjet"))
		SetNetworked(m_bFaceLeft, true);
	// Without the initial state m_bEmit keeps its value, 0 for a new jet, until an input or a use
	// turns it on.
	if (m_InitialState)
		SetEmit(true);
}

// Activator, caller and value play no part; the use type alone decides.
void CSteamJet::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	switch (useType)
	{
	case USEMODE_SWITCH_ON:
		SetEmit(true);
		break;
	case USEMODE_SWITCH_OFF:
		SetEmit(false);
		break;
	case USEMODE_TOGGLE:
		// Comparing with 0 gives the opposite state: 1 yields false and stores 0, 0 yields true
		// and stores 1.
		SetEmit(m_bEmit == 0);
		break;
	// Other use types leave the emission as it is.
	default:
		break;
	}
}

void CSteamJet::InputTurnOn(inputparams_t &)
{
	SetEmit(true);
}

void CSteamJet::InputTurnOff(inputparams_t &)
{
	SetEmit(false);
}

void CSteamJet::InputToggle(inputparams_t &)
{
	// The same flip as a toggling use, so inputs and uses can be mixed freely.
	SetEmit(m_bEmit == 0);
}
