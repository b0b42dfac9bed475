// CObjectPairHash: a set of unordered pairs of physics objects ("QPhysics030" makes them).
#pragma once

#include "interfaces/iqphysics.h"

#include <map>
#include <set>
#include <utility>

class CObjectPairHash final : public IPhysicsObjectPairHash
{
public:
	void AddObjectPair(void *pObject0, void *pObject1) override;
	void RemoveObjectPair(void *pObject0, void *pObject1) override;
	bool IsObjectPairInHash(void *pObject0, void *pObject1) override;
	void RemoveAllPairsForObject(void *pObject) override;
	bool IsObjectInHash(void *pObject) override;

private:
	// Every pair is listed under both of its objects.
	std::map<void *, std::set<void *>> m_Partners;
};
