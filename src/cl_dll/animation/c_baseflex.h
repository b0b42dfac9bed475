// C_BaseFlex: the client's mirror of the server's facial-animation entity
// (network class "CBaseFlex"). Before its model is drawn each frame it turns
// the received flex weights into the model's flex descriptor weights: it maps
// them into the ranges of the model's controllers, adds the visemes of its
// speech, drives the blink, runs the model's flex rules, aims the eyes at the
// received view target, smooths the result and hands it to the model renderer.
// Its voice sounds come from its mouth.
#pragma once

#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "game_shared/studio/expressionvisemes.h"

#include <vector>

class SentenceTrack;

// The flex controller weights the server sends.
constexpr int MAX_FLEX_CONTROLLERS = 64;
// The most values a flex rule's stack holds.
constexpr int FLEX_RULE_STACK_SIZE = 32;

// A sentence the entity speaks: when it started (client time) and how long it lasts.
struct FlexVoice_t
{
	const SentenceTrack *m_pSentence = nullptr;
	float m_flStartTime = 0.0f;
	float m_flLength = 0.0f;
};

class C_BaseFlex : public C_BaseAnimatingOverlay
{
public:
	CLASS_ALIASES(C_BaseFlex, C_BaseAnimatingOverlay);
	CLIENT_NETCLASS_DECLARE();
	// The prediction description "C_BaseFlex": no field of its own.
	PREDDESC_DECLARE();

	C_BaseFlex();
	~C_BaseFlex() override;

	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseFlex"; }
	VarMapping_t *GetVarMapping() override;
	static RecvPropTable *GetRecvTable();

	// Voice sounds come from the mouth attachment.
	bool GetSoundSpatialization(SpatializationInfo_t &info) override;
	// The new model's descriptors get smoothed weights, its controllers are
	// looked up afresh, and its mouth attachment is found.
	void OnModelChanged() override;
	// The frame's descriptor weights and eye target, handed to the model renderer.
	void SetupWeights() override;

	// The model's flex rules over the global controller values: one weight per
	// descriptor of the model (count of them in pWeights).
	virtual void ComputeFlexWeights(int count, float *pWeights);
	// Aims the eyes at the view target within a cone of about 30 degrees.
	virtual void UpdateEyeTarget();

	// Adds the visemes of the sentences being spoken to the global controller values.
	void ProcessVisemes(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT]);
	// One voice's sentence pass, elapsed seconds after it started.
	void AddVisemesForVoice(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], const SentenceTrack &sentence,
							float elapsed, float length);
	// The sentence pass: the phonemes under the window [t, t + window].
	void AddVisemesForSentence(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], float emphasis,
							   const SentenceTrack &sentence, float t, float window);

	// Speaks the sentence from the time on, for the length in seconds.
	void StartSpeaking(const SentenceTrack *pSentence, float startTime, float length);
	void StopSpeaking() { m_Voices.clear(); }

	// The model's descriptor count, as the smoothed weights are sized.
	int GetNumFlexDescriptors() const { return static_cast<int>(m_flexDelayedWeight.size()); }
	const float *GetDelayedWeights() const { return m_flexDelayedWeight.data(); }

	Vector m_viewtarget{0.0f, 0.0f, 0.0f};
	CInterpolatedVar<Vector> m_iv_viewtarget{"C_BaseFlex::m_iv_viewtarget"};
	float m_flexWeight[MAX_FLEX_CONTROLLERS] = {};
	CInterpolatedVarArray<float, MAX_FLEX_CONTROLLERS> m_iv_flexWeight{"C_BaseFlex:m_iv_flexWeight"};
	int m_blinktoggle = 0;
	float m_blinktime = 0.0f;
	int m_prevblinktoggle = 0;
	// Global controller indices of "blink", "eyes_updown" and "eyes_rightleft"; -1 before the look-up.
	int m_iBlink = -1;
	int m_iEyeUpdown = -1;
	int m_iEyeRightleft = -1;
	// The "mouth" attachment's number (counted from 1); 0 for none.
	int m_iMouthAttachment = 0;
	PhonemeClass_t m_PhonemeClasses[PHONEME_CLASS_COUNT];

private:
	// The value of the blink controller at the time.
	float BlinkValue(float now) const;
	// The model's controller values from the received weights, the blink and the speech.
	void BuildControllerValues(StudioHeader_t &header);

	VarMapping_t m_FlexVarMap;
	// One smoothed weight per flex descriptor of the model.
	std::vector<float> m_flexDelayedWeight;
	// This frame's descriptor weights, sized with the model.
	std::vector<float> m_FrameWeights;
	std::vector<FlexVoice_t> m_Voices;
};
