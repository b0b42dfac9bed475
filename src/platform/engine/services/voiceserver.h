// CVoiceServer: the host's "VoiceServer001", the matrix of which client listens
// to which. Nobody listens to anybody until the game says so.
#pragma once

#include "interfaces/ivoiceserver.h"
#include "interfaces/playerbitvec.h"

class CVoiceServer : public IVoiceServer
{
public:
	static constexpr int MAX_CLIENTS = CPlayerBitVec::NUM_BITS;

	bool GetClientListening(int nReceiver, int nSender) override;
	bool SetClientListening(int nReceiver, int nSender, bool bListen) override;

private:
	static bool IsClient(int nIndex) { return nIndex >= 1 && nIndex <= MAX_CLIENTS; }

	// Per receiver, the senders it hears.
	CPlayerBitVec m_Listening[MAX_CLIENTS];
};
