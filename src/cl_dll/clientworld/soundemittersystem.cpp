/*
 * Passes start-up on to the global sound-script service, failing when there is none, and holds the
 * one shared system.
 */
#include "cl_dll/clientworld/soundemittersystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqsoundemitter.h"

bool CSoundEmitterSystem::Connect(InterfaceFactory factory)
{
	return g_pSoundEmitter && g_pSoundEmitter->Init(factory);
}

CSoundEmitterSystem &SoundEmitterSystem()
{
	static CSoundEmitterSystem s_System;
	return s_System;
}
