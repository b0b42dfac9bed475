// C_BaseEntityClassList: a list of the client entities of one class (the point
// cameras, for one), each made at library load and chained to the others, so
// that the client's level end can make every list forget its entities.
#pragma once

class C_BaseEntityClassList
{
public:
	C_BaseEntityClassList();
	virtual ~C_BaseEntityClassList();
	C_BaseEntityClassList(const C_BaseEntityClassList &) = delete;
	C_BaseEntityClassList &operator=(const C_BaseEntityClassList &) = delete;

	virtual void LevelShutdown() = 0;

	// Every list of the chain forgets its entities, newest list first.
	static void LevelShutdownAll();

private:
	C_BaseEntityClassList *m_pNextClassList;
};
