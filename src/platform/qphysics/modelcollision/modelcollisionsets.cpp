#include "qphysics/modelcollision/modelcollisionsets.h"

CPhysCollisionSet *CModelCollisionSets::Get(const char *pModelName, const char *pCollisionText)
{
	if (!pModelName)
		return nullptr;
	if (CPhysCollisionSet *pFound = Find(pModelName))
		return pFound;
	if (!pCollisionText)
		return nullptr;
	std::unique_ptr<CPhysCollisionSet> pSet = CPhysCollisionSet::FromText(pCollisionText, pModelName);
	if (!pSet)
		return nullptr;
	return m_Sets.emplace(pModelName, std::move(pSet)).first->second.get();
}

CPhysCollisionSet *CModelCollisionSets::Find(const char *pModelName) const
{
	if (!pModelName)
		return nullptr;
	auto found = m_Sets.find(std::string_view(pModelName));
	return found == m_Sets.end() ? nullptr : found->second.get();
}
