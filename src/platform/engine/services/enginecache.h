// CEngineCache: the host's "QEngineCache001". The lock nests; the host checks
// the depth between frames, and an unlock without a lock is a fatal error, since
// only faulty code can unbalance it.
#pragma once

#include "interfaces/iqenginecache.h"

class CEngineCache : public IQEngineCache
{
public:
	void BeginLock() override;
	void EndLock() override;

	int LockDepth() const { return m_nDepth; }

private:
	int m_nDepth = 0;
};

CEngineCache &EngineCache();
