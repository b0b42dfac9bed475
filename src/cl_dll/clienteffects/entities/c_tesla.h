// C_Tesla: the client's mirror of a tesla coil (network class "CTesla"). Each
// discharge the server announces by entity message is queued with the
// entity's sound and played as a tesla burst at the next client think.
#pragma once

#include "cl_dll/clienteffects/fx/fxtesla.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "ostrum1/containers/utllinkedlist.h"

class C_Tesla : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Tesla, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int SOUND_NAME_SIZE = 64;
	static constexpr int SPRITE_NAME_SIZE = 256;

	const char *GetClientClassName() override { return "C_Tesla"; }
	// Reads one discharge, plays the sound and thinks every frame until it is played.
	void ReceiveMessage(int classID, CBitReader &msg) override;
	// Plays every queued discharge in arrival order, then stops thinking.
	void ClientThink() override;

	char m_SoundName[SOUND_NAME_SIZE] = {};
	char m_iszSpriteName[SPRITE_NAME_SIZE] = {};
	CUtlLinkedList<CTeslaInfo> m_QueuedCommands;
};
