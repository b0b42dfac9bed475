#include "dlls/physics/vehicles/servervehiclesaveops.h"

#include "dlls/physics/vehicles/fourwheelservervehicle.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestoreops.h"

#include <memory>

namespace
{
class CServerVehicleSaveRestoreOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		if (CFourWheelServerVehicle *pVehicle = Vehicle(fieldInfo))
			pSave->WriteAll(pVehicle, pVehicle->GetDataDescMap());
	}
	// A vehicle that has no server vehicle to read into leaves the record unread.
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		if (CFourWheelServerVehicle *pVehicle = Vehicle(fieldInfo))
			pRestore->ReadAll(pVehicle, pVehicle->GetDataDescMap());
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { return !Vehicle(fieldInfo); }
	// The server vehicle belongs to the entity, which makes it before a load.
	void MakeEmpty(const SaveCustomFieldInfo_t &) override {}

private:
	static CFourWheelServerVehicle *Vehicle(const SaveCustomFieldInfo_t &fieldInfo)
	{
		return static_cast<std::unique_ptr<CFourWheelServerVehicle> *>(fieldInfo.m_pField)->get();
	}
};
} // namespace

ISaveRestoreOps *GetServerVehicleSaveRestoreOps()
{
	static CServerVehicleSaveRestoreOps s_Ops;
	return &s_Ops;
}
