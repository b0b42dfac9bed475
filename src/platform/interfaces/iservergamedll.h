// The server library's main interface to the engine, "ServerGameDLL003".
#pragma once

#include "ostrum1/interface/interface.h"

#define INTERFACEVERSION_SERVERGAMEDLL "ServerGameDLL003"

// The engine's block of frame time, current time, maximum clients and the like.
class CGlobalVars;
class ClassTableRegistration;
struct edict_t;

class IServerGameDLL
{
public:
	// Starts the library with the engine's three factories and its global-variables
	// block; false when a required engine service is missing.
	virtual bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory,
						 InterfaceFactory fileSystemFactory, CGlobalVars *pGlobals) = 0;
	// Starts a level from its entity text (unless a save game is being loaded).
	virtual bool LevelInit(const char *pszMapName, const char *pszMapEntities, const char *pszOldLevel,
						   const char *pszLandmarkName, bool loadGame, bool background) = 0;
	// Activates the level once its entities exist.
	virtual void ServerActivate(edict_t *pEdictList, int edictCount, int clientMax) = 0;
	// One server frame.
	virtual void GameFrame(bool simulating) = 0;
	// Ends the running level: every entity is removed.
	virtual void LevelShutdown() = 0;
	// Stops the library before it is unloaded: writes its statistics file.
	virtual void DLLShutdown() = 0;
	// Seconds per server tick.
	virtual float GetTickInterval() const = 0;
	// The head of the list of networked classes, each with its send table.
	virtual ClassTableRegistration *GetAllServerClasses() = 0;

protected:
	~IServerGameDLL() = default;
};
