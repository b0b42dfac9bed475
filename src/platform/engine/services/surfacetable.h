// The surface table the engine's traces name their surfaces from: the physics
// module's "QPhysicsSurfaceProps001", given by the host once it loaded the
// module. Without one every surface is unknown (index -1).
#pragma once

class IQPhysicsSurfaceProps;

IQPhysicsSurfaceProps *EngineSurfaceTable();
void SetEngineSurfaceTable(IQPhysicsSurfaceProps *pSurfaces);
