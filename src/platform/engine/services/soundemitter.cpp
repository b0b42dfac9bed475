#include "engine/services/soundemitter.h"

bool CSoundEmitter::Init(InterfaceFactory engineFactory)
{
	m_bStarted = engineFactory != nullptr;
	return m_bStarted;
}

void CSoundEmitter::Shutdown()
{
	m_bStarted = false;
}

unsigned int CSoundEmitter::GetSoundScriptsChecksum()
{
	return 0;
}

int CSoundEmitter::GetSoundIndex(const char *)
{
	return -1;
}

bool CSoundEmitter::IsValidIndex(int)
{
	return false;
}

const char *CSoundEmitter::GetSoundName(int)
{
	return nullptr;
}

EXPOSE_SINGLE_INTERFACE(CSoundEmitter, IQSoundEmitter, QSOUNDEMITTER_INTERFACE_VERSION);
