#include "cl_dll/clientframework/bones/boneaccess.h"

#include <vector>

namespace
{
struct Permissions_t
{
	bool m_bAllowNormal = false;
	bool m_bAllowViewModels = false;
};

Permissions_t g_Current;
std::vector<Permissions_t> g_Stack;
unsigned long g_nBoneCacheCounter = 0;
} // namespace

void CBoneAccess::AllowBoneAccess(bool bAllowNormal, bool bAllowViewModels)
{
	g_Current = {bAllowNormal, bAllowViewModels};
	g_Stack.clear();
}

void CBoneAccess::PushAllowBoneAccess(bool bAllowNormal, bool bAllowViewModels)
{
	g_Stack.push_back(g_Current);
	g_Current = {bAllowNormal, bAllowViewModels};
}

void CBoneAccess::PopBoneAccess()
{
	if (g_Stack.empty())
		return;
	g_Current = g_Stack.back();
	g_Stack.pop_back();
}

bool CBoneAccess::IsNormalAccessAllowed()
{
	return g_Current.m_bAllowNormal;
}

bool CBoneAccess::IsViewModelAccessAllowed()
{
	return g_Current.m_bAllowViewModels;
}

int CBoneAccess::StackDepth()
{
	return static_cast<int>(g_Stack.size());
}

void CBoneAccess::InvalidateBoneCaches()
{
	++g_nBoneCacheCounter;
}

unsigned long CBoneAccess::BoneCacheCounter()
{
	return g_nBoneCacheCounter;
}
