// IPrototypeAppEffect: an effect that can be started on a particle manager,
// with optional arguments, and asked for a prototype of itself (a receive
// table and an object), which it has none of unless it says so.
#pragma once

class CParticleMgr;
class KeyValues;
class RecvPropTable;

class IPrototypeAppEffect
{
public:
	virtual ~IPrototypeAppEffect() = default;
	virtual void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) = 0;
	virtual bool GetPropEditInfo(RecvPropTable **, void **) { return false; }
};
