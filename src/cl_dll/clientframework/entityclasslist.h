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

// The list of T objects, threaded through T's member m_pNext, newest first.
template <typename T> class C_EntityClassList final : public C_BaseEntityClassList
{
public:
	void Insert(T *pEntity)
	{
		pEntity->m_pNext = m_pHead;
		m_pHead = pEntity;
	}
	void Remove(T *pEntity)
	{
		for (T **ppLink = &m_pHead; *ppLink; ppLink = &(*ppLink)->m_pNext)
		{
			if (*ppLink == pEntity)
			{
				*ppLink = pEntity->m_pNext;
				pEntity->m_pNext = nullptr;
				return;
			}
		}
	}
	T *Head() const { return m_pHead; }
	void LevelShutdown() override { m_pHead = nullptr; }

private:
	T *m_pHead = nullptr;
};
