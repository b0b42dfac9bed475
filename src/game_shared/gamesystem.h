// Game systems: long-lived services that are not entities but hear the library's
// start and shutdown, the level's start and end, saves and restores and each
// frame. One ordered list per library holds them: forward hooks run in list
// order, Shutdown and the level-shutdown hooks in reverse. The server's systems
// hear its game frame; the client's hear each rendered frame instead.
#pragma once

class IGameSystem
{
public:
	// False when the system cannot start; start-up stops there.
	virtual bool Init() = 0;
	virtual void Shutdown() = 0;
	// Before the level's entities exist (from the world's precache).
	virtual void LevelInitPreEntity() = 0;
	// After every entity of the level is activated.
	virtual void LevelInitPostEntity() = 0;
	virtual void LevelShutdownPreEntity() = 0;
	virtual void LevelShutdownPostEntity() = 0;
	virtual void OnSave() = 0;
	virtual void OnRestore() = 0;
#ifdef CLIENT_DLL
	// Once per rendered frame, before the view is drawn.
	virtual void PreRender() = 0;
	// Once per client frame, with its frame time in seconds.
	virtual void Update(float frametime) = 0;
#else
	virtual void FrameUpdatePreEntityThink() = 0;
	virtual void FrameUpdatePostEntityThink() = 0;
	virtual void PreClientUpdate() = 0;
#endif
	// A system's destructor takes it off the list.
	virtual ~IGameSystem();

protected:
	// Makes sure the list outlives every system, static ones included.
	IGameSystem();
};

// Every hook does nothing and Init succeeds; systems override what they need.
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
#ifdef CLIENT_DLL
	void PreRender() override {}
	void Update(float) override {}
#else
	void FrameUpdatePreEntityThink() override {}
	void FrameUpdatePostEntityThink() override {}
	void PreClientUpdate() override {}
#endif
};

// A system that registers itself when constructed: before GameSystems_InitAll it
// waits in a static list (newest first), afterwards it joins the list at once.
class CAutoGameSystem : public CBaseGameSystem
{
public:
	CAutoGameSystem();
	~CAutoGameSystem() override;
	CAutoGameSystem(const CAutoGameSystem &) = delete;
	CAutoGameSystem &operator=(const CAutoGameSystem &) = delete;

private:
	friend bool GameSystems_InitAll();
	CAutoGameSystem *m_pNextAutoGameSystem = nullptr;
};

// Appends a system to the end of the list.
void GameSystems_Add(IGameSystem *pSystem);
// Removes the system's first entry, keeping the order of the rest; an absent
// system is ignored.
void GameSystems_Remove(IGameSystem *pSystem);
void GameSystems_RemoveAll();

// Moves the waiting self-registering systems into the list (newest first), then
// calls Init in list order; false at the first failure, leaving the rest
// uninitialised.
bool GameSystems_InitAll();
void GameSystems_ShutdownAll();
// Keeps a copy of the map name for the level, then broadcasts.
void GameSystems_LevelInitPreEntity(const char *pszMapName = "");
void GameSystems_LevelInitPostEntity();
void GameSystems_LevelShutdownPreEntity();
// Broadcasts, then forgets the level's map name.
void GameSystems_LevelShutdownPostEntity();
void GameSystems_OnSave();
void GameSystems_OnRestore();
#ifdef CLIENT_DLL
void GameSystems_PreRender();
void GameSystems_Update(float frametime);
#else
void GameSystems_FrameUpdatePreEntityThink();
void GameSystems_FrameUpdatePostEntityThink();
void GameSystems_PreClientUpdate();
#endif

// The list in broadcast order.
int GameSystems_Count();
IGameSystem *GameSystems_Get(int index);

// The running level's map name as the systems heard it; null between levels.
const char *GameSystems_MapName();
