#include "cl_dll/clientframework/simulation/dataobjectaccesssystem.h"

#include "cl_dll/clientframework/simulation/clientlinks.h"

namespace
{
CDataObjectAccessSystem g_DataObjectAccessSystem;
} // namespace

CDataObjectAccessSystem &DataObjectAccessSystem()
{
	return g_DataObjectAccessSystem;
}

bool CDataObjectAccessSystem::Init()
{
	InstallStore<clienttouchlink_t>(TOUCHLINK);
	InstallStore<clientgroundlink_t>(GROUNDLINK);
	return true;
}
