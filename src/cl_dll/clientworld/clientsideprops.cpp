#include "cl_dll/clientworld/clientsideprops.h"

ConVar cl_phys_props_enable("cl_phys_props_enable", "1", FCVAR_NONE,
							"Disable clientside physics props (must be set before loading a level).");

CClientSideProps &ClientSideProps()
{
	static CClientSideProps s_Props;
	return s_Props;
}
