// The reset pose, bone controllers, and the 0..1 encodings of pose parameters
// and controller inputs.
#include "game_shared/studio/studiopose.h"

#include "game_shared/studio/studioquaternionops.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <algorithm>
#include <cmath>

namespace
{
// The first match in table order wins when several controllers share an input; null means none
// uses it.
const StudioController_t *ControllerForInput(const StudioHeader_t &model, int nInput)
{
	for (int i = 0; i < model.m_nBoneControllers; ++i)
	{
		if (model.BoneController(i).m_nInputField == nInput)
			return &model.BoneController(i);
	}
	return nullptr;
}

bool IsRotating(const StudioController_t &controller)
{
	return controller.m_nType & STUDIO_CONTROLLER_ROTATING;
}

// Brings an angle in degrees to the turn that suits the controller's range before it is encoded. A
// reversed range negates the value first, which the encoder undoes in its result.
float WrapRotation(const StudioController_t &controller, float flValue)
{
	if (controller.m_flEnd < controller.m_flStart)
		flValue = -flValue;
	// For less than a full circle, one turn at most is added or taken to come within 180 of the
	// middle: with a range of 0 to 90, 300 exceeds 45 + 180 and becomes -60.
	if (controller.m_flEnd <= controller.m_flStart + 359.0f)
	{
		const float flMid = (controller.m_flStart + controller.m_flEnd) / 2.0f;
		if (flValue > flMid + 180.0f)
			flValue -= 360.0f;
		if (flValue < flMid - 180.0f)
			flValue += 360.0f;
		return flValue;
	}
	// A range of about a full circle or more folds the value into 0 to 360: 725 becomes 5, and
	// -400 gains two turns to become 320.
	if (flValue > 360.0f)
		flValue = std::fmod(flValue, 360.0f);
	else if (flValue < 0.0f)
		flValue += (std::trunc(-flValue / 360.0f) + 1.0f) * 360.0f;
	return flValue;
}

// Turns the encoded input into an offset between the range's start and end, added to one position
// axis or applied as a turn about one axis. Other types change nothing.
void ApplyController(const StudioController_t &controller, float e, Vector &pos, Quaternion &q)
{
	const float v = (1.0f - e) * controller.m_flStart + e * controller.m_flEnd;
	const int nType = controller.m_nType & STUDIO_CONTROLLER_TYPES;
	RadianAngles angles(0.0f, 0.0f, 0.0f);
	switch (nType)
	{
	case STUDIO_CONTROLLER_X:
		pos.x += v;
		return;
	case STUDIO_CONTROLLER_Y:
		pos.y += v;
		return;
	case STUDIO_CONTROLLER_Z:
		pos.z += v;
		return;
	case STUDIO_CONTROLLER_X_TURN:
		angles.x = v * DEG2RAD_F;
		break;
	case STUDIO_CONTROLLER_Y_TURN:
		angles.y = v * DEG2RAD_F;
		break;
	case STUDIO_CONTROLLER_Z_TURN:
		angles.z = v * DEG2RAD_F;
		break;
	default:
		return;
	}
	Quaternion rotation;
	RadianAnglesToQuaternion(angles, rotation);
	// At scale 1 this multiplies the turn on the left of the bone's rotation and normalises the
	// result.
	QuaternionScaleMultiply(1.0f, rotation, q, q);
}
} // namespace

void Studio_ResetPose(const StudioHeader_t &model, Vector *pos, Quaternion *q)
{
	const int nBones = Studio_PoseBoneCount(model);
	for (int i = 0; i < nBones; ++i)
	{
		pos[i] = model.Bone(i).m_vecPosition;
		q[i] = model.Bone(i).m_qRotation;
	}
}

// Controllers apply in table order on top of the current pose, so several on one bone add up and a
// repeated call would offset the bone again.
void Studio_ApplyBoneControllers(const StudioHeader_t &model, Vector *pos, Quaternion *q,
								 const float controllers[STUDIO_CONTROLLER_INPUTS], int nBoneMask)
{
	const int nBones = Studio_PoseBoneCount(model);
	for (int i = 0; i < model.m_nBoneControllers; ++i)
	{
		const StudioController_t &controller = model.BoneController(i);
		const int nBone = controller.m_nBone;
		const int nInput = controller.m_nInputField;
		// Both numbers come from the model and index the caller's arrays, so entries outside
		// either range are skipped.
		if (nBone < 0 || nBone >= nBones || nInput < 0 || nInput >= STUDIO_CONTROLLER_INPUTS)
			continue;
		if (!(model.Bone(nBone).m_nFlags & nBoneMask))
			continue;
		ApplyController(controller, std::clamp(controllers[nInput], 0.0f, 1.0f), pos[nBone], q[nBone]);
	}
}

// An unknown parameter returns 0 and leaves flEncoded as the caller had it.
float Studio_EncodePoseParameter(const StudioHeader_t &model, int nParameter, float flValue, float &flEncoded)
{
	if (nParameter < 0 || nParameter >= model.PoseParameterCount())
		return 0.0f;
	return Studio_EncodePoseValue(model.PoseParameterDesc(nParameter), flValue, flEncoded);
}

float Studio_DecodePoseParameter(const StudioHeader_t &model, int nParameter, float flEncoded)
{
	if (nParameter < 0 || nParameter >= model.PoseParameterCount())
		return 0.0f;
	return Studio_DecodePoseValue(model.PoseParameterDesc(nParameter), flEncoded);
}

// Returns the value the encoding really stands for, after wrapping and clamping. A null model
// leaves flEncoded unwritten, while an input without a controller sets it to 0; both hand the
// value back unchanged.
float Studio_EncodeController(const StudioHeader_t *pModel, int nInput, float flValue, float &flEncoded)
{
	if (!pModel)
		return flValue;
	const StudioController_t *pController = ControllerForInput(*pModel, nInput);
	if (!pController)
	{
		flEncoded = 0.0f;
		return flValue;
	}
	const bool bRotating = IsRotating(*pController);
	if (bRotating)
		flValue = WrapRotation(*pController, flValue);
	const float flStart = pController->m_flStart;
	const float flEnd = pController->m_flEnd;
	flEncoded = Studio_RangeEncoding(flValue, flStart, flEnd);
	const float flResult = (1.0f - flEncoded) * flStart + flEncoded * flEnd;
	// Undoes the negation from WrapRotation: with a range of 90 to -90, 45 wraps to -45, encodes
	// as 0.75, decodes to -45 and returns as 45.
	return (bRotating && flStart > flEnd) ? -flResult : flResult;
}

// The encoding is not clamped here, so one outside 0..1 extrapolates past the range.
float Studio_DecodeController(const StudioHeader_t *pModel, int nInput, float flEncoded)
{
	const StudioController_t *pController = pModel ? ControllerForInput(*pModel, nInput) : nullptr;
	if (!pController)
		return 0.0f;
	return pController->m_flStart + (pController->m_flEnd - pController->m_flStart) * flEncoded;
}
