// Where a flexing entity's sounds are heard from: voice sounds from its mouth.
#include "cl_dll/animation/c_baseflex.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "game_shared/soundchannels.h"
#include "interfaces/soundspatialization.h"

// Takes the base class's placement first, then moves CHAN_VOICE sounds to the mouth attachment;
// other channels, models without a mouth and failed look-ups keep the base placement.
bool C_BaseFlex::GetSoundSpatialization(SpatializationInfo_t &info)
{
	const bool bResult = BaseClass::GetSoundSpatialization(info);
	if (!bResult || info.m_nChannel != CHAN_VOICE || m_iMouthAttachment <= 0)
		return bResult;
	Vector origin;
	QAngle angles;
	// Bone access is open only around the look-up, and each push needs its pop.
	CBoneAccess::PushBoneAccess(true, false);
	const bool bFound = GetAttachment(m_iMouthAttachment, origin, angles);
	CBoneAccess::PopBoneAccess();
	if (bFound)
	{
		// The caller may ask for the origin, the angles or both, so each pointer is checked.
		if (info.m_pOrigin)
			*info.m_pOrigin = origin;
		if (info.m_pAngles)
			*info.m_pAngles = angles;
	}
	return bResult;
}
