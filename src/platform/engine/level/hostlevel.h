// CHostLevel: the level the host runs and what the world-facing services read of
// it: the world's brushes, the model table, and the game's world entity, which
// traces report for hits on world geometry.
#pragma once

#include "engine/level/level.h"
#include "engine/level/modelregistry.h"

#include <memory>
#include <string>

class IQFileSystem;
class IServerUnknown;

class CHostLevel
{
public:
	// Loads maps/NAME.map through the file system in place of the running level. A
	// level that cannot be loaded prints "file:line: reason" and leaves the running
	// level as it was.
	bool Load(IQFileSystem *pFileSystem, const std::string &name);
	// Runs a level built elsewhere (null: no level); studio models are read
	// through the file system.
	void SetLevel(std::unique_ptr<CLevel> pLevel, IQFileSystem *pFileSystem);

	// The running level, or null.
	const CLevel *Level() const { return m_pLevel.get(); }
	CModelRegistry &Models() { return m_Models; }

	// Set by whoever gives the world entity its slot; null until then and after a level change.
	void SetWorldEntity(IServerUnknown *pWorld) { m_pWorldEntity = pWorld; }
	IServerUnknown *WorldEntity() const { return m_pWorldEntity; }

	// The contents of the world's brushes at a point; 0 without a level.
	int WorldPointContents(const Vector &point) const;

private:
	std::unique_ptr<CLevel> m_pLevel;
	CModelRegistry m_Models;
	IServerUnknown *m_pWorldEntity = nullptr;
};

// The host's one running level.
CHostLevel &HostLevel();
