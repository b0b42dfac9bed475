// C_TEPlayerAnimEvent: the receiver of the temporary entity "PlayerAnimEvent",
// with which the server tells the clients that a player performed an animation
// event (a jump, a spell's cast or attack), so that the player's animation
// state on this client shows it too.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

struct ClientClassRegistration;

class C_TEPlayerAnimEvent final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEPlayerAnimEvent"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the event to the player its handle names, when that is a player
	// this client has (not dormant); any other handle is ignored.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	CBaseEntityHandle m_hPlayer;
	int m_iEvent = 0;
};

// The library's single receiver.
C_TEPlayerAnimEvent &TEPlayerAnimEventReceiver();
