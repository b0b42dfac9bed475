// IGameSystem: a part of the server that follows the level's life. Systems
// register in construction order; the level-start hook runs in that order, the
// level-end hook in the reverse order.
#pragma once

class IGameSystem
{
public:
	// Before the level's entities are created.
	virtual void LevelInitPreEntity() {}
	// After the level's entities were removed.
	virtual void LevelShutdownPostEntity() {}

	static void LevelInitPreEntityAllSystems();
	static void LevelShutdownPostEntityAllSystems();

protected:
	virtual ~IGameSystem() = default;
};

// A game system that registers itself when constructed and leaves the list when
// destroyed.
class CAutoGameSystem : public IGameSystem
{
public:
	CAutoGameSystem();
	~CAutoGameSystem() override;
	CAutoGameSystem(const CAutoGameSystem &) = delete;
	CAutoGameSystem &operator=(const CAutoGameSystem &) = delete;
};
