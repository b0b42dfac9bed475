// Game systems: global services that receive the library's start and shutdown,
// the level's start and end and the frame's hooks. Systems are called in
// registration order, the level-end hooks in reverse order. CAutoGameSystem
// registers itself when constructed.
#pragma once

class IGameSystem
{
public:
	virtual bool Init() = 0;
	virtual void Shutdown() = 0;
	virtual void LevelInitPreEntity() = 0;
	virtual void LevelInitPostEntity() = 0;
	virtual void LevelShutdownPreEntity() = 0;
	virtual void LevelShutdownPostEntity() = 0;
	virtual void OnSave() = 0;
	virtual void OnRestore() = 0;
	virtual void FrameUpdatePreEntityThink() = 0;
	virtual void FrameUpdatePostEntityThink() = 0;
	virtual void PreClientUpdate() = 0;
	virtual ~IGameSystem() = default;

	static void Add(IGameSystem *pSystem);
	static void Remove(IGameSystem *pSystem);
};

// Every hook empty; systems override what they need.
class CBaseGameSystem : public IGameSystem
{
public:
	bool Init() override { return true; }
	void Shutdown() override {}
	void LevelInitPreEntity() override {}
	void LevelInitPostEntity() override {}
	void LevelShutdownPreEntity() override {}
	void LevelShutdownPostEntity() override {}
	void OnSave() override {}
	void OnRestore() override {}
	void FrameUpdatePreEntityThink() override {}
	void FrameUpdatePostEntityThink() override {}
	void PreClientUpdate() override {}
};

class CAutoGameSystem : public CBaseGameSystem
{
public:
	CAutoGameSystem() { Add(this); }
	~CAutoGameSystem() override { Remove(this); }
	CAutoGameSystem(const CAutoGameSystem &) = delete;
	CAutoGameSystem &operator=(const CAutoGameSystem &) = delete;
};

// False when a system's Init fails; the systems after it are not started.
bool GameSystems_InitAll();
void GameSystems_ShutdownAll();
void GameSystems_LevelInitPreEntity();
void GameSystems_LevelInitPostEntity();
void GameSystems_LevelShutdownPreEntity();
void GameSystems_LevelShutdownPostEntity();
void GameSystems_FrameUpdatePostEntityThink();
// Every system's restore hook, once a saved game's entities are back.
void GameSystems_OnRestore();
