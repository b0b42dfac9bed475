/*
 * Hands out one shared, stateless operations object whose IsEmpty says true for any field,
 * whatever the pointer holds.
 */
#include "dlls/entities/physobject/physicsobjectsaveops.h"

#include "game_shared/saverestore/saverestoreops.h"

namespace
{
class CPhysicsObjectSaveOps final : public CDefSaveRestoreOps
{
public:
	bool IsEmpty(const SaveCustomFieldInfo_t &) override { return true; }
};
} // namespace

ISaveRestoreOps *PhysicsObjectSaveOps()
{
	static CPhysicsObjectSaveOps s_Ops;
	return &s_Ops;
}
