// CSoundEmitter: the host's first "QSoundEmitter001". It starts with the engine's
// services and knows no sound-script entries yet: the sound scripts are read once
// the sound emitter system that uses them is built, so every name lookup finds
// nothing and the checksum is that of no scripts (0).
#pragma once

#include "interfaces/iqsoundemitter.h"

class CSoundEmitter : public IQSoundEmitter
{
public:
	bool Init(InterfaceFactory engineFactory) override;
	void Shutdown() override;
	unsigned int GetSoundScriptsChecksum() override;
	int GetSoundIndex(const char *pszName) override;
	bool IsValidIndex(int nIndex) override;
	const char *GetSoundName(int nIndex) override;

	bool IsStarted() const { return m_bStarted; }

private:
	bool m_bStarted = false;
};
