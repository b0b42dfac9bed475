// IQSoundEmitter, "QSoundEmitter001": the engine's reader of the game's
// sound scripts, whose entries give symbolic sound names their wave files and
// parameters. Entries are numbered from 0 in the reader's order.
#pragma once

#include "ostrum1/interface/interface.h"

#define QSOUNDEMITTER_INTERFACE_VERSION "QSoundEmitter001"

class IQSoundEmitter
{
public:
	// Connects the reader to the engine's services and loads the sound scripts;
	// false when it cannot start.
	virtual bool Init(InterfaceFactory engineFactory) = 0;
	virtual void Shutdown() = 0;

	// A checksum of the loaded sound scripts; caches built from them compare it.
	virtual unsigned int GetSoundScriptsChecksum() = 0;
	// The entry of a name, -1 when there is none.
	virtual int GetSoundIndex(const char *pszName) = 0;
	virtual bool IsValidIndex(int nIndex) = 0;
	// Null for an index without an entry.
	virtual const char *GetSoundName(int nIndex) = 0;

protected:
	~IQSoundEmitter() = default;
};
