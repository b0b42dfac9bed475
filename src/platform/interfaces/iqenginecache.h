// IQEngineCache, "QEngineCache001": the engine's data-cache lock. While it is
// held the engine keeps the model data it has handed out in memory; the game
// brackets model reads with BeginLock and EndLock, which nest.
#pragma once

#define QENGINECACHE_INTERFACE_VERSION "QEngineCache001"

class IQEngineCache
{
public:
	virtual void BeginLock() = 0;
	virtual void EndLock() = 0;

protected:
	~IQEngineCache() = default;
};
