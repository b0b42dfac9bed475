// CFlexCycler ("cycler_flex" makes a CGenericFlexCycler): a test stand for
// facial animation. It plays its model's sequence in place and moves the
// face by itself (random flexes, blinks, looks at the player or around) or
// as "flex_expression" asks: controller names to raise, one of seven built-in
// expressions ("+N"), "-" to relax, "?" to list the controllers. "flex_talk"
// speaks a sentence, -1 the next of its numbered series. A shot steps
// through the model's sequences. It takes no part in scenes.
#pragma once

#include "dlls/entities/animation/baseflex.h"

class CFlexCycler : public CBaseFlex
{
public:
	CLASS_ALIASES(CFlexCycler, CBaseFlex);
	DATADESC_DECLARE();

	~CFlexCycler() override;

	void Spawn() override;
	int ObjectCaps() override;
	void Think() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	// Scene events never run on the cycler.
	void ProcessSceneEvents() override {}
	virtual bool IsFlexCyclerBusy() { return false; }

	void SpawnCycler(const char *pszModel, const Vector &mins, const Vector &maxs);
	void InitCycler();
	// A random target in 0.5..1 for the controller, 0 for the others of its
	// type, and the same target for its pair partner.
	void SetFlexTarget(int index);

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
	// The "flex_expression" text's work on the targets; true when it asks for random flexing.
	bool ApplyExpressionText(int controllers);
	void ApplyBuiltInExpression(int expression);
	void RandomFlex(int controllers);
	void MoveTowardTargets(int controllers);
	void Talk();
	void EmitSentence(int sentence);
	void Blink();
	void Look();
};

class CGenericFlexCycler : public CFlexCycler
{
public:
	CLASS_ALIASES(CGenericFlexCycler, CFlexCycler);
};
