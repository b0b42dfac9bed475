/*
 * Keeps a row of bits for each receiver with a bit for each sender; client indexes start at 1, and
 * a pair outside the range reads as not listening.
 */
#include "engine/services/voiceserver.h"

#include "ostrum1/interface/interface.h"

bool CVoiceServer::GetClientListening(int nReceiver, int nSender)
{
	return IsClient(nReceiver) && IsClient(nSender) && m_Listening[nReceiver - 1].IsBitSet(nSender - 1);
}

bool CVoiceServer::SetClientListening(int nReceiver, int nSender, bool bListen)
{
	if (!IsClient(nReceiver) || !IsClient(nSender))
		return false;
	if (bListen)
		m_Listening[nReceiver - 1].Set(nSender - 1);
	else
		m_Listening[nReceiver - 1].Clear(nSender - 1);
	return true;
}

PUBLISH_INTERFACE(CVoiceServer, IVoiceServer, VOICESERVER_INTERFACE_VERSION);
