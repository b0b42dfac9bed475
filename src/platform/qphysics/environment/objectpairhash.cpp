#include "qphysics/environment/objectpairhash.h"

void CObjectPairHash::AddObjectPair(void *pObject0, void *pObject1)
{
	m_Partners[pObject0].insert(pObject1);
	m_Partners[pObject1].insert(pObject0);
}

void CObjectPairHash::RemoveObjectPair(void *pObject0, void *pObject1)
{
	for (auto [pObject, pPartner] : {std::pair(pObject0, pObject1), std::pair(pObject1, pObject0)})
	{
		auto it = m_Partners.find(pObject);
		if (it == m_Partners.end())
			continue;
		it->second.erase(pPartner);
		if (it->second.empty())
			m_Partners.erase(it);
	}
}

bool CObjectPairHash::IsObjectPairInHash(void *pObject0, void *pObject1)
{
	auto it = m_Partners.find(pObject0);
	return it != m_Partners.end() && it->second.count(pObject1) != 0;
}

void CObjectPairHash::RemoveAllPairsForObject(void *pObject)
{
	auto it = m_Partners.find(pObject);
	if (it == m_Partners.end())
		return;
	std::set<void *> partners = it->second;
	for (void *pPartner : partners)
		RemoveObjectPair(pObject, pPartner);
}

bool CObjectPairHash::IsObjectInHash(void *pObject)
{
	return m_Partners.count(pObject) != 0;
}
