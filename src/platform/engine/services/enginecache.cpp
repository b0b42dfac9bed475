/*
 * Counts nested locks in one global object, which is also published as an interface.
 */
#include "engine/services/enginecache.h"

#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

namespace
{
CEngineCache g_EngineCache;
}

CEngineCache &EngineCache()
{
	return g_EngineCache;
}

void CEngineCache::BeginLock()
{
	++m_nDepth;
}

void CEngineCache::EndLock()
{
	// Tested before the decrement, so the depth cannot fall below zero.
	if (m_nDepth == 0)
		Error("CEngineCache::EndLock: the data cache is not locked\n");
	--m_nDepth;
}

PUBLISH_INTERFACE_OBJECT(CEngineCache, IQEngineCache, QENGINECACHE_INTERFACE_VERSION, g_EngineCache);
