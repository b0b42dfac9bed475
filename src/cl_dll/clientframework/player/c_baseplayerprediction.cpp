/*
 * After a network update, marks the local player for prediction and notes its ammunition pick-ups.
 */
#include "cl_dll/clientframework/player/c_baseplayer.h"

void C_BasePlayer::OnDataChanged(DataUpdateType_t updateType)
{
	if (IsLocalPlayer())
		m_bPredictEligible = true;
	BaseClass::OnDataChanged(updateType);
	if (IsLocalPlayer())
		NoteAmmoPickups();
}
