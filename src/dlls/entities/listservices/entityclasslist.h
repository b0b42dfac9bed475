// Per-class chains of entities. Every CEntityClassList links itself into one
// global chain when constructed; at each level end every list of the chain is
// emptied.
#pragma once

class CBaseEntityClassList
{
public:
	CBaseEntityClassList();
	virtual void LevelShutdownPostEntity() = 0;

	CBaseEntityClassList *m_pNextClassList = nullptr;

protected:
	~CBaseEntityClassList() = default;
};

// Empties every class list of the chain.
void EntityClassLists_LevelShutdownPostEntity();

// A list of T objects threaded through T's member m_pNext.
template <typename T> class CEntityClassList final : public CBaseEntityClassList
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
	void LevelShutdownPostEntity() override { m_pHead = nullptr; }

private:
	T *m_pHead = nullptr;
};
