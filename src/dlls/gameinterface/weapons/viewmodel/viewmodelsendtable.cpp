// DT_BaseViewModel: the model, sequence, parities and pose of the view model,
// complete in itself (no base-class table).
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

namespace
{
// The playback rate is the animated entity's own; the table reads it through its accessor.
void SendProxy_PlaybackRate(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	// The cast relies on pStruct being the start of the view model itself. The property is
	// declared with offset 0 because its value comes from the accessor, not from a field address.
	pOut->m_flValue = static_cast<const CBaseViewModel *>(pStruct)->GetPlaybackRate();
}
} // namespace

// offsetof on a class with virtual methods draws a GCC warning, which is silenced from here to the
// matching pop. The bit widths in the table limit what the fields may hold: an unsigned 8-bit
// sequence reaches 255, and the 1-bit view model index allows just 0 and 1, the two that
// GetPlayerViewModel accepts. The playback rate spreads a span of 16, from -4 to 12, over 8 bits,
// so it arrives in steps of about 0.06.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define VIEWMODEL_OFFSET(member) static_cast<int>(offsetof(CBaseViewModel, member))

SEND_TABLE_BEGIN(DT_BaseViewModel)
	MakeSendPropInt("m_nModelIndex", VIEWMODEL_OFFSET(m_nModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nBody", VIEWMODEL_OFFSET(m_nBody), sizeof(int), 8),
	MakeSendPropInt("m_nSkin", VIEWMODEL_OFFSET(m_nSkin), sizeof(int), 10),
	MakeSendPropInt("m_nSequence", VIEWMODEL_OFFSET(m_nSequence), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nViewModelIndex", VIEWMODEL_OFFSET(m_nViewModelIndex), sizeof(int), 1, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flPlaybackRate", 0, sizeof(float), 8, SENDFLAG_ROUNDUP, -4.0f, 12.0f,
					  SendProxy_PlaybackRate),
	MakeSendPropInt("m_fEffects", VIEWMODEL_OFFSET(m_fEffects), sizeof(int), 10, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nAnimationParity", VIEWMODEL_OFFSET(m_nAnimationParity), sizeof(int), 3, SENDFLAG_UNSIGNED),
	SendPropEHandle("m_hWeapon", VIEWMODEL_OFFSET(m_hWeapon)),
	SendPropEHandle("m_hOwner", VIEWMODEL_OFFSET(m_hOwner)),
	MakeSendPropInt("m_nNewSequenceParity", VIEWMODEL_OFFSET(m_nNewSequenceParity), sizeof(int), 3,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nResetEventsParity", VIEWMODEL_OFFSET(m_nResetEventsParity), sizeof(int), 3,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nMuzzleFlashParity", VIEWMODEL_OFFSET(m_nMuzzleFlashParity), 1, 2, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flPoseParameter_element", VIEWMODEL_OFFSET(m_flPoseParameter), sizeof(float), 8, 0, 0.0f,
					  1.0f),
	MakeSendPropArray(MAXSTUDIOPOSEPARAM, sizeof(float), "m_flPoseParameter"),
SEND_TABLE_END(DT_BaseViewModel);

#undef VIEWMODEL_OFFSET

// Restores the warning state saved by the push above the table, so the two must stay paired.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBaseViewModel, DT_BaseViewModel)
