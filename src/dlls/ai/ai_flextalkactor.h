// CFlextalkActor ("cycler_actor"): a generic actor that tests faces. While no
// scene event runs on it, it moves its face by itself at random or as
// "flex_expression" asks (controller names to raise, "+N" one of the seven
// built-in expressions, "-" to relax, "?" to list the controllers) and speaks
// or looks as "flex_talk" asks; while scene events run, the scenes own the face.
#pragma once

#include "dlls/ai/ai_genericactor.h"

class CFlextalkActor : public CGenericActor
{
public:
	CLASS_ALIASES(CFlextalkActor, CGenericActor);
	DATADESC_DECLARE();

	void ProcessSceneEvents() override;

	// The controller of that name, letter case ignored; -1 when none.
	int FindFlexByName(const char *pszName);
	// The target of the controller, 0 for the others of its type, and a
	// target near it for its right or left partner.
	void SetFlexTarget(int index, float weight);

	float m_flextime = 0.0f;
	int m_flexnum = 0;
	float m_flextarget[MAX_FLEX_CONTROLLERS]{};
	float m_blinktime = 0.0f;
	float m_looktime = 0.0f;
	Vector m_lookTarget{0.0f, 0.0f, 0.0f};
	float m_speaktime = 0.0f;
	int m_istalking = 0;
	int m_phoneme = 0;
	string_t m_iszSentence = STRING_NONE;
	int m_sentence = 0;

private:
	// The "flex_expression" text's work on the targets; true when it asks for a random face.
	bool ApplyExpressionText(int controllers);
	void ApplyBuiltInExpression(int expression);
	void RandomFace(int controllers);
	void MoveTowardTargets(int controllers);
	void Talk();
	void SpeakNextSentence();
};
