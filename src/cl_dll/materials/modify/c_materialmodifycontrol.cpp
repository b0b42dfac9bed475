// The material modify control's network class "CMaterialModifyControl" with
// its receive table "DT_MaterialModifyControl".
#include "cl_dll/materials/modify/c_materialmodifycontrol.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqmaterialsystem.h"

#include <cstddef>

namespace
{
constexpr const char *MODIFIED_MATERIAL_TEXTURE_GROUP = "Other textures";
} // namespace

// Adds three strings to the base entity's table. Each entry gives a member's offset and buffer
// size, so the arrays in the class must keep the size stated here.
RECEIVE_TABLE_BEGIN_DERIVED(DT_MaterialModifyControl, DT_BaseEntity)
	MakeRecvPropString("m_szMaterialName", static_cast<int>(offsetof(C_MaterialModifyControl, m_szMaterialName)),
					   C_MaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	MakeRecvPropString("m_szMaterialVar", static_cast<int>(offsetof(C_MaterialModifyControl, m_szMaterialVar)),
					   C_MaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
	MakeRecvPropString("m_szMaterialVarValue",
					   static_cast<int>(offsetof(C_MaterialModifyControl, m_szMaterialVarValue)),
					   C_MaterialModifyControl::MATERIAL_MODIFY_STRING_SIZE),
RECEIVE_TABLE_END(DT_MaterialModifyControl);

CLIENT_NETCLASS_REGISTER(C_MaterialModifyControl, DT_MaterialModifyControl, CMaterialModifyControl)

void C_MaterialModifyControl::OnDataChanged(DataUpdateType_t updateType)
{
	// The base class must see every update, including those this override then ignores.
	BaseClass::OnDataChanged(updateType);
	// The lookup happens at creation alone: if there is no material system at that moment,
	// m_pMaterial stays null, as later updates do not try again.
	if (updateType != DATA_UPDATE_CREATED || !g_pMaterialSystem)
		return;
	// Ends the text at index 254 before it is read as a C string, in case the received name filled
	// the whole array.
	m_szMaterialName[MATERIAL_MODIFY_STRING_SIZE - 1] = '\0';
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(m_szMaterialName, MODIFIED_MATERIAL_TEXTURE_GROUP, true);
	// An error material counts as none, so the pointer comparison in CMaterialModifyProxy cannot
	// match it.
	m_pMaterial = pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
}
