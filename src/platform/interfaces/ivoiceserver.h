// IVoiceServer, "VoiceServer001": which client hears which other client's voice.
// Clients by entity index, 1 .. 256.
#pragma once

#define VOICESERVER_INTERFACE_VERSION "VoiceServer001"

class IVoiceServer
{
public:
	virtual bool GetClientListening(int nReceiver, int nSender) = 0;
	// False, changing nothing, for an index out of range.
	virtual bool SetClientListening(int nReceiver, int nSender, bool bListen) = 0;

protected:
	~IVoiceServer() = default;
};
