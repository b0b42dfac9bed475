// C_BaseFlex's life: construction with its two interpolated variables, its
// variable map linked to the layer entity's, the model change and its speech.
#include "cl_dll/animation/c_baseflex.h"

#include "game_shared/studio/studioheader.h"

#include <algorithm>
#include <strings.h>

PREDDESC_BEGIN(C_BaseFlex)
PREDDESC_END(C_BaseFlex)

namespace
{
// The model's attachment of the name (regardless of case), counted from 1; 0 for none.
int FlexAttachmentNumber(const StudioHeader_t &header, const char *pszName)
{
	for (int i = 0; i < header.AttachmentCount(); ++i)
	{
		if (strcasecmp(header.AttachmentDesc(i).Name(), pszName) == 0)
			return i + 1;
	}
	return 0;
}
} // namespace

C_BaseFlex::C_BaseFlex()
{
	AddInterpolatedVar(&m_viewtarget, &m_iv_viewtarget, HISTORY_ON_ANIMATION | INTERPOLATION_LINEAR, true);
	AddInterpolatedVar(m_flexWeight, &m_iv_flexWeight, HISTORY_ON_ANIMATION, true);
	InitPhonemeClasses(m_PhonemeClasses);
}

C_BaseFlex::~C_BaseFlex()
{
	RemoveInterpolatedVar(&m_viewtarget);
	RemoveInterpolatedVar(m_flexWeight);
}

VarMapping_t *C_BaseFlex::GetVarMapping()
{
	if (!m_FlexVarMap.m_bInitialized)
	{
		m_FlexVarMap.m_bInitialized = true;
		m_FlexVarMap.m_pNext = BaseClass::GetVarMapping();
	}
	return &m_FlexVarMap;
}

void C_BaseFlex::OnModelChanged()
{
	BaseClass::OnModelChanged();
	m_iBlink = -1;
	m_iEyeUpdown = -1;
	m_iEyeRightleft = -1;
	m_flexDelayedWeight.clear();
	m_FrameWeights.clear();
	m_iMouthAttachment = 0;
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	const int descriptors = std::max(pStudioHdr->m_nFlexDescs, 0);
	m_flexDelayedWeight.assign(static_cast<size_t>(descriptors), 0.0f);
	m_FrameWeights.assign(static_cast<size_t>(descriptors), 0.0f);
	m_iMouthAttachment = FlexAttachmentNumber(*pStudioHdr, "mouth");
}

void C_BaseFlex::StartSpeaking(const SentenceTrack *pSentence, float startTime, float length)
{
	if (pSentence)
		m_Voices.push_back({pSentence, startTime, length});
}
