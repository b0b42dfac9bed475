// The "Physics" save block's public face: what model creation tells it about
// the objects it makes (which model's collision, or which box, each was made
// from, since the library object does not keep that), and the block handler
// each library's start-up registers (server and client have one each).
#pragma once

class CPhysCollide;
class IPhysicsObject;
class ISaveRestoreBlockHandler;
class Vector;

class IPhysSaveRestoreManager
{
public:
	// Records the box and its collision model unless that model is recorded already.
	virtual void NoteBBox(const Vector &mins, const Vector &maxs, CPhysCollide *pCollide) = 0;
	// The object was made from the box's collision model (recorded by NoteBBox).
	virtual void AssociateModel(IPhysicsObject *pObject, const CPhysCollide *pBoxCollide) = 0;
	// The object was made from a solid of the model's collision set.
	virtual void AssociateModel(IPhysicsObject *pObject, int modelIndex) = 0;
	// The object goes away: it leaves the model map, or else the box map.
	virtual void ForgetModel(IPhysicsObject *pObject) = 0;
	// The level ends: both maps and the box list are emptied.
	virtual void ForgetAllModels() = 0;

protected:
	~IPhysSaveRestoreManager() = default;
};

IPhysSaveRestoreManager *GetPhysSaveRestoreManager();
// The "Physics" block, registered right after the entities' block.
ISaveRestoreBlockHandler *GetPhysSaveRestoreBlockHandler();
