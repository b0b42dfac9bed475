// CHostLevel: the level the host runs and what the world-facing services read of
// it: the world's brushes, the model table, the entity text the game builds its
// entities from, and the game's world entity, which traces report for hits on
// world geometry. The world entity is held by its handle and edict: a world the
// game has removed reads as no world.
#pragma once

#include "engine/level/level.h"
#include "interfaces/basehandle.h"
#include "engine/level/modelregistry.h"

#include <memory>
#include <string>

class IQFileSystem;
class IServerUnknown;
struct entityslot_t;

class CHostLevel
{
public:
	// The file system, rooted at the game directory, that levels and studio models
	// are read through, set at start-up. Until it is set no level loads and studio
	// models keep empty bounds.
	void SetFileSystem(IQFileSystem *pFileSystem);
	IQFileSystem *FileSystem() const { return m_pFileSystem; }

	// Loads maps/NAME.map of the game directory in place of the running level. A
	// level that cannot be loaded prints "maps/NAME.map:LINE: reason" and leaves
	// the running level as it was.
	bool Load(const std::string &name);
	// Loads maps/NAME.map without running it; null, with that line, when it
	// cannot be loaded.
	std::unique_ptr<CLevel> Read(const std::string &name) const;
	// Runs a level built elsewhere (null: no level).
	void SetLevel(std::unique_ptr<CLevel> pLevel);

	// The running level, or null.
	const CLevel *Level() const { return m_pLevel.get(); }
	// Grows by one each time a level (or none) is set, so that what is built
	// from a level can tell that it was replaced.
	int LevelSerial() const { return m_nLevelSerial; }
	CModelRegistry &Models() { return m_Models; }
	// The running level's entity text, "" without a level.
	const std::string &EntityText() const;

	// Set by whoever gives the world entity its slot; null until then and after a level change.
	void SetWorldEntity(IServerUnknown *pWorld);
	// The world entity while the edict it was set on still holds it under the
	// same handle; null once the game has removed it. An object on no edict (a
	// stand-in of the caller's, which keeps it alive) is given as it was set.
	IServerUnknown *WorldEntity() const;

	// The contents of the world's brushes at a point; 0 without a level.
	int WorldPointContents(const Vector &point) const;

	// A level start (the old level ended, the new one set and begun on the
	// server) reads the level's name and entity text until it returns, and the
	// game runs scripts while it starts. A command of such a script that would
	// replace the level asks here first: false, with one line naming the
	// command, while a start is under way.
	bool AllowsReplacement(const char *pszCommand) const;

private:
	friend class CLevelStartScope;

	// Level starts under way.
	int m_nStarting = 0;
	int m_nLevelSerial = 0;
	IQFileSystem *m_pFileSystem = nullptr;
	std::unique_ptr<CLevel> m_pLevel;
	CModelRegistry m_Models;
	IServerUnknown *m_pWorldEntity = nullptr;
	entityslot_t *m_pWorldEdict = nullptr;
	CEntityHandleBase m_hWorld;
};

// The host's one running level.
CHostLevel &HostLevel();

// Marks a start of the host's level as under way for as long as it lives.
class CLevelStartScope
{
public:
	CLevelStartScope() { ++HostLevel().m_nStarting; }
	~CLevelStartScope() { --HostLevel().m_nStarting; }
	CLevelStartScope(const CLevelStartScope &) = delete;
	CLevelStartScope &operator=(const CLevelStartScope &) = delete;
};
