#include "cl_dll/clientworld/physprops/c_physpropclientside.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

int C_PhysPropClientside::s_nLive = 0;

C_PhysPropClientside *C_PhysPropClientside::CreateLimited()
{
	if (s_nLive >= CLIENTSIDE_PROPS_MAX)
		return nullptr;
	return new C_PhysPropClientside;
}

C_PhysPropClientside::C_PhysPropClientside()
{
	++s_nLive;
}

C_PhysPropClientside::~C_PhysPropClientside()
{
	--s_nLive;
}

bool C_PhysPropClientside::Initialize()
{
	if (!InitializeAsClientEntity(m_PropModelName.c_str(), RENDER_GROUP_OPAQUE_ENTITY))
		return false;
	InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr);
	return true;
}

void C_PhysPropClientside::Break()
{
	Release();
}
