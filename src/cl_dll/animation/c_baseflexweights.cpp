// The flexing entity's frame: controller values from the received weights, the
// blink and the speech, the model's flex rules, the eye target and smoothing.
#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/animation/flexconvars.h"
#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/animation/globalflexcontrollers.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// The global value of a controller index; 0 outside the table.
float FlexGlobalValue(int index)
{
	// The range check also covers -1, the value this class keeps for a controller it has not
	// looked up yet.
	return index >= 0 && index < MAX_GLOBAL_FLEX_CONTROLLERS ? GlobalFlexControllerValues()[index] : 0.0f;
}

// The global value of the model's controller; 0 for a controller outside the model.
float FlexControllerValue(const StudioHeader_t &header, int controller)
{
	if (controller < 0 || controller >= header.m_nFlexControllers)
		return 0.0f;
	return FlexGlobalValue(header.FlexController(controller).m_nLink);
}

// Runs one rule's operations; 0 when the stack would pass its size or an
// operation finds too few values.
float RunFlexRule(const StudioHeader_t &header, const StudioFlexRule_t &rule, const float *pWeights, int count)
{
	float stack[FLEX_RULE_STACK_SIZE];
	int depth = 0;
	// Operations come in postfix order: constant 2, a controller at 0.5 and a multiply leave 1 in
	// stack[0].
	for (int o = 0; o < rule.m_nOps; ++o)
	{
		const StudioFlexOp_t &op = rule.Op(o);
		switch (op.m_nOp)
		{
		case FLEXOP_CONSTANT:
		case FLEXOP_CONTROLLER:
		case FLEXOP_DESCRIPTOR:
			// A full stack ends the whole rule with 0 before a write past the array. A descriptor
			// reads the weights of this same pass, so it sees the result of a rule that has
			// already run.
			if (depth == FLEX_RULE_STACK_SIZE)
				return 0.0f;
			if (op.m_nOp == FLEXOP_CONSTANT)
				stack[depth++] = op.m_flValue;
			else if (op.m_nOp == FLEXOP_CONTROLLER)
				stack[depth++] = FlexControllerValue(header, op.m_nIndex);
			else
				stack[depth++] = op.m_nIndex >= 0 && op.m_nIndex < count ? pWeights[op.m_nIndex] : 0.0f;
			break;
		case FLEXOP_ADD:
		case FLEXOP_SUBTRACT:
		case FLEXOP_MULTIPLY:
		case FLEXOP_DIVIDE:
		{
			if (depth < 2)
				return 0.0f;
			// The result replaces the second value in place, which makes the value pushed first
			// the left operand: 5, then 3, then subtract leaves 2. A divisor of 0.0001 or less,
			// negative ones included, gives 0.
			const float top = stack[--depth];
			float &second = stack[depth - 1];
			if (op.m_nOp == FLEXOP_ADD)
				second += top;
			else if (op.m_nOp == FLEXOP_SUBTRACT)
				second -= top;
			else if (op.m_nOp == FLEXOP_MULTIPLY)
				second *= top;
			else
				second = top > 0.0001f ? second / top : 0.0f;
			break;
		}
		default:
			break;
		}
	}
	// The bottom value is the answer, so a rule that leaves several values on the stack yields the
	// first of them.
	return depth > 0 ? stack[0] : 0.0f;
}
} // namespace

// m_blinktime is the moment the blink ends, so the angle falls from a quarter turn to 0 while the
// cosine rises from 0 to 1. Folding twice its root back at 1 gives a quick close and a slower
// opening. The peak of 1 lies at cosine 0.25, about 16 percent into the blink; halfway, cosine
// 0.707 gives 1.68, folded to 0.32.
float C_BaseFlex::BlinkValue(float now) const
{
	const float duration = blink_duration.GetFloat();
	if (!(duration > 0.0f))
		return 0.0f;
	const float angle = (m_blinktime - now) / duration * (static_cast<float>(MATH_PI) * 0.5f);
	const float cosine = std::cos(angle);
	if (!(angle > 0.0f) || !(cosine > 0.0f))
		return 0.0f;
	float value = 2.0f * std::sqrt(cosine);
	if (value > 1.0f)
		value = 2.0f - value;
	return value;
}

void C_BaseFlex::BuildControllerValues(StudioHeader_t &header)
{
	float *pValues = GlobalFlexControllerValues();
	// The model's link fields hold 0 until the client writes them: every
	// controller is linked once for this entity and model.
	if (m_iBlink == -1)
	{
		for (int i = 0; i < header.m_nFlexControllers; ++i)
		{
			StudioFlexController_t &controller = const_cast<StudioFlexController_t &>(header.FlexController(i));
			controller.m_nLink = AddGlobalFlexController(controller.Name());
		}
		m_iBlink = AddGlobalFlexController("blink");
	}
	const int controllers = std::min(header.m_nFlexControllers, MAX_FLEX_CONTROLLERS);
	for (int i = 0; i < controllers; ++i)
	{
		const StudioFlexController_t &controller = header.FlexController(i);
		// The received weight is a fraction of the controller's range: with limits -1 and 1, a
		// weight of 0.75 becomes 0.5.
		if (controller.m_nLink >= 0 && controller.m_nLink < MAX_GLOBAL_FLEX_CONTROLLERS)
			pValues[controller.m_nLink] =
				controller.m_flMin + (controller.m_flMax - controller.m_flMin) * m_flexWeight[i];
	}
	const float now = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	// Only a change of the toggle counts, not its value; each change puts the end of a new blink
	// one duration ahead.
	if (m_blinktoggle != m_prevblinktoggle)
	{
		m_prevblinktoggle = m_blinktoggle;
		m_blinktime = now + blink_duration.GetFloat();
	}
	if (m_iBlink >= 0)
		pValues[m_iBlink] = BlinkValue(now);
	ProcessVisemes(m_PhonemeClasses);
}

void C_BaseFlex::SetupWeights()
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	// The table is global and not the entity's own, so it is emptied before this entity fills it;
	// values left by another face would otherwise reach the rules.
	ClearGlobalFlexControllerValues();
	if (pStudioHdr->m_nFlexControllers <= 0)
		return;
	BuildControllerValues(*pStudioHdr);
	const int count = static_cast<int>(m_FrameWeights.size());
	ComputeFlexWeights(count, m_FrameWeights.data());
	UpdateEyeTarget();
	IFlexRenderOutput *pOutput = FlexRenderOutput();
	// The loop below indexes m_flexDelayedWeight with the size of m_FrameWeights, so a delayed
	// array that is not empty must be at least as long.
	if (!m_flexDelayedWeight.empty() && flex_smooth.GetBool())
	{
		const float frameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
		// The decay follows elapsed time and not the number of frames: 0.033 seconds keeps 0.8 of
		// the old value, 0.066 seconds keeps 0.64.
		const float keep = frameTime == 0.0f ? 1.0f : std::pow(0.8f, 30.30303f * frameTime);
		for (int i = 0; i < count; ++i)
			m_flexDelayedWeight[i] = (1.0f - keep) * m_FrameWeights[i] + keep * m_flexDelayedWeight[i];
		if (pOutput)
			pOutput->SetFlexWeights(this, count, m_FrameWeights.data(), m_flexDelayedWeight.data());
	}
	else if (pOutput)
	{
		pOutput->SetFlexWeights(this, count, m_FrameWeights.data(), nullptr);
	}
}

void C_BaseFlex::ComputeFlexWeights(int count, float *pWeights)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || !pWeights)
		return;
	std::fill(pWeights, pWeights + count, 0.0f);
	if (!flex_rules.GetBool())
		return;
	for (int r = 0; r < pStudioHdr->m_nFlexRules; ++r)
	{
		const StudioFlexRule_t &rule = pStudioHdr->FlexRule(r);
		const float weight = RunFlexRule(*pStudioHdr, rule, pWeights, count);
		// When two rules name the same descriptor, the later one wins.
		if (rule.m_nFlexDesc >= 0 && rule.m_nFlexDesc < count)
			pWeights[rule.m_nFlexDesc] = weight;
	}
}

void C_BaseFlex::UpdateEyeTarget()
{
	if (!GetStudioHeader())
		return;
	if (m_iEyeUpdown == -1)
		m_iEyeUpdown = AddGlobalFlexController("eyes_updown");
	if (m_iEyeRightleft == -1)
		m_iEyeRightleft = AddGlobalFlexController("eyes_rightleft");
	Vector target = m_viewtarget;
	if (m_nEyeAttachment > 0)
	{
		Vector origin;
		QAngle angles;
		if (!GetAttachment(m_nEyeAttachment, origin, angles))
			return;
		Matrix3x4 attachmentToWorld;
		AnglesOriginToMatrix3x4(angles, origin, attachmentToWorld);
		Vector local;
		InverseTransformPoint(target, attachmentToWorld, local);
		float distance = local.Length();
		// The least distance also keeps a zero-length vector away from the normalize below.
		if (distance < 4.0f)
		{
			local = Vector(0.0f, 0.0f, 1.0f);
			distance = 4.0f;
		}
		VectorNormalize(local);
		const QAngle eyeAngles(FlexGlobalValue(m_iEyeUpdown), FlexGlobalValue(m_iEyeRightleft), 0.0f);
		Vector forward;
		AnglesToForward(eyeAngles, forward);
		forward.x = 0.0f;
		// The eye controllers add a sideways offset only, since forward.x was cleared. The square
		// of local.x gives it full strength straight ahead and fades it out towards the sides.
		local += forward * (local.x * local.x);
		VectorNormalize(local);
		// Held within a cone of about 30 degrees about the attachment's x axis.
		if (local.x < 0.866f)
		{
			const float side = std::sqrt(local.y * local.y + local.z * local.z);
			if (side == 0.0f)
			{
				local = Vector(1.0f, 0.0f, 0.0f);
			}
			else
			{
				// 0.250044 is 1 - 0.866 * 0.866, so the result has unit length again: (0.6, 0.8,
				// 0) has side 0.8 and becomes (0.866, 0.5, 0).
				const float scale = std::sqrt(0.250044f) / side;
				local = Vector(0.866f, local.y * scale, local.z * scale);
			}
		}
		TransformPoint(local * distance, attachmentToWorld, target);
	}
	if (IFlexRenderOutput *pOutput = FlexRenderOutput())
		pOutput->SetViewTarget(this, target);
}
