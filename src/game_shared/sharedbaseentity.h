// The entity base class of the library being built, for the code both libraries
// share: the server's CBaseEntity, the client's C_BaseEntity.
#pragma once

#ifdef CLIENT_DLL
class C_BaseEntity;
using CSharedBaseEntity = C_BaseEntity;
#else
class CBaseEntity;
using CSharedBaseEntity = CBaseEntity;
#endif
